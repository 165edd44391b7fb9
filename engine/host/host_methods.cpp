/*
 * Answers questions about host calls from text alone: a scan of the method table, a suffix test
 * and a small signature parser.
 */
#include "engine/host/host_methods.h"

namespace vel::host {

std::optional<std::string_view> signatureOf(std::string_view method) {
  for (const auto& m : kMethods)
    if (m.name == method) return m.signature;
  return std::nullopt;
}

bool isActivityClassPath(std::string_view classPath) {
  return classPath.size() > kActivitySuffix.size() && classPath.ends_with(kActivitySuffix);
}

std::optional<StringSignature> parseStringSignature(std::string_view sig) {
  constexpr std::string_view kString = "Ljava/lang/String;";
  if (!sig.starts_with('(')) return std::nullopt;
  sig.remove_prefix(1);
  StringSignature out;
  while (sig.starts_with(kString)) {
    sig.remove_prefix(kString.size());
    ++out.stringArgs;
  }
  // Only ")" and one return character may remain: "(I)V" leaves "I)V" and fails, "()V" gives no
  // arguments and 'V'.
  if (sig.size() != 2 || sig[0] != ')') return std::nullopt;
  out.returnType = sig[1];
  return out;
}

}  // namespace vel::host
