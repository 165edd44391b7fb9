#pragma once
// The JSON skeleton reader's state, shared by the files that read each section.
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>
#include <string>
#include <vector>

#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton_data.h"

namespace vel::skeletonjson {

using json = nlohmann::json;

float num(const json& j, const char* key, float def);
bool flag(const json& j, const char* key, bool def);
std::string str(const json& j, const char* key, std::string def = {});
int clampedInt(float f);
const json* member(const json& j, const char* key);
Color4F hexColor(const std::string& s, Color4F def);
BoneInherit inheritOf(const std::string& s);

struct LinkedMesh {
  int attachment;
  int slot;
  std::string parent, skin;
  bool inheritTimelines;
  const json* sequence;  // in the document being read, or null
};

class Reader {
 public:
  Reader(const Atlas* atlas, float scale, std::string_view name) : atlas_(atlas), scale_(scale) { d_.name = name; }

  bool read(const json& root);
  SkeletonData take() { return std::move(d_); }

 private:
  void warn(const std::string& what);
  // Notes a feature this runtime leaves out; all are named in one warning at the end.
  void unsupported(const std::string& feature) { unsupported_.insert(feature); }
  // Notes that a limit cut the file; one warning per kind.
  void capped(const std::string& what);
  void readBones(const json& bones);
  void readSlots(const json& slots);
  void readIk(const json& list);
  void readTransform(const json& list);
  void readPath(const json& list);
  void readPhysics(const json& list);
  void readEvents(const json& events);
  std::vector<int> boneList(const json& c, const std::string& what);
  void readSkins(const json& skins);
  void readSkin(const std::string& name, const json& skin, const json& attachments);
  int readAttachment(const std::string& name, int slot, const json& a);
  bool readVertices(Attachment& att, const json& a, int vertexCount);
  bool readMesh(Attachment& att, const json& a);
  // `index` picks one of several regions of that name (-1: the first).
  void placeRegion(const json& a, const std::string& path, int index, AttachmentFrame& frame);
  void readSequence(Attachment& att, const json& a, const json& seq);
  void meshUvs(const Attachment& att, const std::string& path, int index, AttachmentFrame& frame);
  int bindRegion(const std::string& path, int index = -1);
  void resolveLinkedMeshes();
  void readAnimation(const std::string& name, const json& a);
  void readAttachmentTimelines(SkeletonClip& anim, const json& skins, bool newer);
  void readDeform(SkeletonClip& anim, int slot, int attachment, const json& keys);
  void readSequenceTimeline(SkeletonClip& anim, int slot, int attachment, const json& keys);
  void readConstraintTimelines(SkeletonClip& anim, const json& a);
  void readEventTimeline(SkeletonClip& anim, const json& keys);
  void readInheritTimeline(SkeletonClip& anim, int bone, const json& keys);
  using ValueReader = std::function<void(const json& key, float* out)>;
  bool readCurveTimeline(const json& keys, TimelineProperty prop, int target, int channels, const ValueReader& values,
                         float valueScale, bool wrap, CurveTimeline& out, float& duration);
  Curve singleCurve(const json& key, float t0, float t1);
  std::vector<int> drawOrderOf(const json& key);
  int findConstraint(const std::vector<std::string>& names, const std::string& name) const;
  // By name through a table: files may name bones and slots many thousands of times.
  int boneIndex(const std::string& name) const;
  int slotIndex(const std::string& name) const;

  const Atlas* atlas_;
  float scale_;
  int major_ = 4;
  SkeletonData d_;
  std::vector<LinkedMesh> linked_;
  std::set<std::string> unsupported_, capped_;
  std::unordered_map<std::string, int> bones_, slots_;
  int totalMeshVertices_ = 0;
  bool bonesCapped_ = false, slotsCapped_ = false;
};

}  // namespace vel::skeletonjson
