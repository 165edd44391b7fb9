#include "engine/particles/particle_description.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/particles/texture_data.h"

namespace vel {
namespace {

// Key name -> value element of the top-level dict.
class Dict {
 public:
  explicit Dict(pugi::xml_node dict) {
    for (pugi::xml_node n = dict.first_child(); n; n = n.next_sibling()) {
      if (n.type() != pugi::node_element || std::strcmp(n.name(), "key") != 0) continue;
      pugi::xml_node value = n.next_sibling();
      while (value && value.type() != pugi::node_element) value = value.next_sibling();
      if (value && std::strcmp(value.name(), "key") != 0) values_.emplace(n.child_value(), value);
    }
  }

  std::optional<double> number(const char* key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    pugi::xml_node v = it->second;
    std::string_view tag = v.name();
    if (tag == "true") return 1.0;
    if (tag == "false") return 0.0;
    if (tag != "real" && tag != "integer" && tag != "string") return std::nullopt;
    std::string_view text = v.child_value();
    while (!text.empty() && std::strchr(" \t\r\n+", text.front())) text.remove_prefix(1);
    double out = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (ec != std::errc{} || end == text.data() || !std::isfinite(out)) return std::nullopt;
    return out;
  }

  void read(const char* key, float& out) const {
    if (auto v = number(key)) out = static_cast<float>(*v);
  }
  // First key present wins (exporters differ in a few spellings).
  void read(const char* key, const char* alternative, float& out) const {
    if (auto v = number(key)) out = static_cast<float>(*v);
    else read(alternative, out);
  }
  void readColor(const char* prefix, Color4F& c) const {
    std::string k(prefix);
    read((k + "Red").c_str(), c.r);
    read((k + "Green").c_str(), c.g);
    read((k + "Blue").c_str(), c.b);
    read((k + "Alpha").c_str(), c.a);
  }

  std::string text(const char* key) const {
    auto it = values_.find(key);
    if (it == values_.end() || std::strcmp(it->second.name(), "string") != 0) return {};
    return it->second.child_value();
  }

 private:
  std::unordered_map<std::string, pugi::xml_node> values_;
};

pugi::xml_node findTopDict(const pugi::xml_document& doc) {
  pugi::xml_node root = doc.document_element();
  if (std::strcmp(root.name(), "dict") == 0) return root;
  if (std::strcmp(root.name(), "plist") != 0) return {};
  return root.child("dict");
}

}  // namespace

ParticleParse parseParticleDescription(std::string_view text, std::string_view sourceName) {
  ParticleParse result;
  pugi::xml_document doc;
  pugi::xml_parse_result xml = doc.load_buffer(text.data(), text.size());
  if (!xml) {
    result.error = std::string("not XML: ") + xml.description();
    return result;
  }
  pugi::xml_node top = findTopDict(doc);
  if (!top) {
    result.error = "not a property list with a dict";
    return result;
  }
  Dict d(top);
  ParticleDescription p;

  if (auto v = d.number("emitterType")) p.mode = *v >= 0.5 ? EmitterMode::Radius : EmitterMode::Gravity;
  if (auto v = d.number("positionType"); v && *v >= 0 && *v <= 2)
    p.positionType = static_cast<PositionType>(static_cast<int>(*v));
  d.read("duration", p.duration);
  if (auto v = d.number("maxParticles")) {
    p.maxParticles = static_cast<int>(std::clamp(*v, 0.0, static_cast<double>(kMaxParticlesPerEffect)));
    if (*v > kMaxParticlesPerEffect) result.askedParticles = static_cast<int>(std::min(*v, static_cast<double>(INT_MAX)));
  }

  d.read("particleLifespan", p.lifespan);
  d.read("particleLifespanVariance", p.lifespanVariance);
  p.lifespan = std::max(0.f, p.lifespan);
  d.read("speed", p.speed);
  d.read("speedVariance", p.speedVariance);
  d.read("angle", p.angle);
  d.read("angleVariance", p.angleVariance);
  d.read("startParticleSize", p.startSize);
  d.read("startParticleSizeVariance", p.startSizeVariance);
  d.read("finishParticleSize", p.finishSize);
  d.read("finishParticleSizeVariance", p.finishSizeVariance);
  d.read("rotationStart", p.rotationStart);
  d.read("rotationStartVariance", p.rotationStartVariance);
  d.read("rotationEnd", p.rotationEnd);
  d.read("rotationEndVariance", p.rotationEndVariance);
  d.readColor("startColor", p.startColor);
  d.readColor("startColorVariance", p.startColorVariance);
  d.readColor("finishColor", p.finishColor);
  d.readColor("finishColorVariance", p.finishColorVariance);
  d.read("gravityx", p.gravity.x);
  d.read("gravityy", p.gravity.y);
  d.read("radialAcceleration", p.radialAcceleration);
  d.read("radialAccelVariance", "radialAccelerationVariance", p.radialAccelerationVariance);
  d.read("tangentialAcceleration", p.tangentialAcceleration);
  d.read("tangentialAccelVariance", "tangentialAccelerationVariance", p.tangentialAccelerationVariance);
  d.read("sourcePositionx", p.sourcePosition.x);
  d.read("sourcePositiony", p.sourcePosition.y);
  d.read("sourcePositionVariancex", p.sourcePositionVariance.x);
  d.read("sourcePositionVariancey", p.sourcePositionVariance.y);
  d.read("maxRadius", p.maxRadius);
  d.read("maxRadiusVariance", p.maxRadiusVariance);
  d.read("minRadius", p.minRadius);
  d.read("minRadiusVariance", p.minRadiusVariance);
  d.read("rotatePerSecond", p.rotatePerSecond);
  d.read("rotatePerSecondVariance", p.rotatePerSecondVariance);
  // Numbers that do not fit are ignored: converting them would be undefined.
  if (auto v = d.number("blendFuncSource"); v && *v >= 0 && *v <= UINT32_MAX) p.blendSource = static_cast<uint32_t>(*v);
  if (auto v = d.number("blendFuncDestination"); v && *v >= 0 && *v <= UINT32_MAX)
    p.blendDestination = static_cast<uint32_t>(*v);
  if (auto v = d.number("yCoordFlipped"); v && *v >= INT_MIN && *v <= INT_MAX) p.yCoordFlipped = static_cast<int>(*v);

  p.emissionRate = p.lifespan > 0 ? static_cast<float>(p.maxParticles) / p.lifespan
                                  : static_cast<float>(p.maxParticles);

  p.textureFileName = d.text("textureFileName");
  if (std::string data = d.text("textureImageData"); !data.empty()) {
    EmbeddedTexture tex = decodeEmbeddedTexture(data);
    if (tex.image) {
      p.texture = std::make_shared<const Image>(std::move(*tex.image));
      p.textureKey = std::string(sourceName) + "#" + p.textureFileName;
    } else {
      result.problems.push_back(std::move(tex.error));
    }
  }
  result.description = std::move(p);
  return result;
}

}  // namespace vel
