#pragma once
// The name a scene goes by in logs: its own name, else its first named child's (scenes take
// their layer's class name), else its type.
#include <string>

namespace vel {

class Scene;

std::string sceneName(const Scene& scene);

}  // namespace vel
