#include "bench/scene_suite/report.h"

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <thread>

namespace vel::bench {
namespace {

std::string fmt(const char* f, double a) {
  char buf[64];
  std::snprintf(buf, sizeof buf, f, a);
  return buf;
}

std::string pair(const Spread& s) { return fmt("%.2f", s.mean) + " / " + fmt("%.2f", s.p99); }

std::string cpuModel() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("model name", 0) == 0) {
      const auto colon = line.find(':');
      if (colon != std::string::npos) return line.substr(line.find_first_not_of(" \t", colon + 1));
    }
  }
  return "unknown";
}

int usableCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
  return static_cast<int>(std::thread::hardware_concurrency());
}

bool softwareGl(const std::string& renderer) {
  return renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
         renderer.find("Software") != std::string::npos;
}

}  // namespace

std::string machineText(const std::string& glRenderer) {
  char date[32];
  const std::time_t now = std::time(nullptr);
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
  return "- Date: " + std::string(date) + "\n- CPU: " + cpuModel() + ", " +
         std::to_string(usableCpus()) + " CPUs (nproc)\n- GL renderer: " + glRenderer +
         "\n";
}

std::string tableText(const RunResult& run) {
  const bool soft = softwareGl(run.glRenderer);
  std::string out;
  out += "| Whole run | Value | Goal | |\n|---|---|---|---|\n";
  out += "| Launch to the loading screen's first frame | " + fmt("%.0f ms", run.launchMs) + " | ≤ 300 ms | " +
         (run.launchMs <= Goals::kLaunchMs ? "ok" : "missed") + " |\n";
  std::string memory = run.peakMb <= Goals::kPeakMb ? "ok" : "missed";
  if (run.peakMb > Goals::kPeakMb) {
    // The peak comes while a scene is built and the one it replaces still holds its pictures.
    memory += ": see the peak-so-far column for the scene change that set it";
    if (soft) memory += "; the software GL driver keeps texture memory in the process";
  }
  out += "| Peak resident memory after every scene | " + fmt("%.0f MB", run.peakMb) + " | ≤ 250 MB | " + memory +
         " |\n";
  out += "| Resident memory after the first frame | " + fmt("%.0f MB", run.launchMb) + " | | |\n\n";

  out += "| Scene | Build ms (first / cached median) | Update ms (mean / p99) | Submit ms | Update + submit ms | "
         "Full frame ms (wall) | Matched bare-GL floor ms | Frame / floor | Overdraw (mean / max) | "
         "Draw calls (mean / max) | Unblended calls | Quads (mean / max) | Clear skipped | RSS after / peak so far, MB | "
         "Atlas pages (filled) | Goals | "
         "Notes |\n";
  out += "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
  for (const SceneResult& s : run.scenes) {
    std::string missed;
    if (s.buildMs > Goals::kBuildMs) missed += "build, ";
    if (s.busyMs.mean > Goals::kBusyMeanMs) missed += "mean, ";
    if (s.busyMs.p99 > Goals::kBusyP99Ms) missed += "p99, ";
    if (s.frameMs.mean > Goals::kFrameMeanMs) missed += "frame mean, ";
    if (s.frameMs.p99 > Goals::kFrameP99Ms) missed += "frame p99, ";
    if (s.floorRatio > Goals::kFloorRatio) missed += "floor, ";
    if (s.drawCalls > Goals::kDrawCalls) missed += "draw calls, ";
    std::string goals = missed.empty() ? "ok" : "missed " + missed.substr(0, missed.size() - 2);
    std::string notes = std::to_string(s.frames) + " frames";
    if (!s.wentOn.empty()) notes += "; " + s.wentOn;
    if (!s.leftTo.empty()) notes += "; left for " + s.leftTo + fmt(" at %.2f s", s.leftAt);
    // Under the p99 but worth seeing: usually the frame a tap builds the next scene in.
    if (s.slowestBusyMs > Goals::kBusyP99Ms) notes += fmt("; slowest frame %.1f ms", s.slowestBusyMs);
    if (!missed.empty()) {
      // Submission on a software rasterizer includes vertex work the GPU does on a device.
      if (soft && s.submitMs.mean > s.updateMs.mean) notes += "; submit time is mostly the software GL driver";
      else if (s.buildMs > Goals::kBuildMs) notes += "; construction";
    }
    out += "| " + s.title + " | " + fmt("%.1f", s.coldBuildMs) + " / " + fmt("%.1f", s.buildMs) + " | " +
           pair(s.updateMs) + " | " + pair(s.submitMs) + " | " + pair(s.busyMs) + " | " + pair(s.frameMs) + " | " +
           pair(s.floorMs) + " | " + fmt("%.2f", s.floorRatio) + " | " + fmt("%.2f", s.overdraw) + " / " +
           fmt("%.2f", s.maxOverdraw) + " | " + fmt("%.1f", s.drawCalls) + " / " + std::to_string(s.maxDrawCalls) +
           " | " + fmt("%.1f", s.unblendedCalls) + " | " + fmt("%.0f", s.quads) + " / " + std::to_string(s.maxQuads) +
           " | " + fmt("%.0f%%", s.clearSkipped * 100) + " | " + fmt("%.0f", s.residentMb) + " / " + fmt("%.0f", s.peakMb) + " | " +
           std::to_string(s.atlasPages) + fmt(" (%.0f%%)", s.atlasUsed * 100) + " | " + goals + " | " +
           notes + " |\n";
  }
  return out;
}

std::string journeyText(const RunResult& run) {
  if (!run.withPlaceholders) return "The journey did not run.\n";
  const JourneyResult& a = *run.withPlaceholders;
  const JourneyResult* b = run.withPngs ? &*run.withPngs : nullptr;
  std::string out;
  auto peakRow = [&](const char* what, const JourneyResult& j) {
    const bool ok = j.peakMb <= Goals::kJourneyPeakMb;
    out += std::string("| Peak resident memory, journey ") + what + " | " + fmt("%.0f MB", j.peakMb) + " | " +
           fmt("%.0f MB", j.peakMb - run.baselineMb) + " | ≤ 200 MB | " + (ok ? "ok" : "missed") + " |\n";
  };
  out += "| Memory | Peak | Beyond the empty window | Goal | |\n|---|---|---|---|---|\n";
  out += "| Empty window, same driver (bare-GL baseline) | " + fmt("%.0f MB", run.baselineMb) + " | | | |\n";
  peakRow("with placeholders", a);
  if (b) peakRow(("with " + std::to_string(run.pngCount) + " PNG files").c_str(), *b);
  out += "\n| Scene change | Frames | Worst frame ms, placeholders | Median | Worst frame ms, PNG files | Median | "
         "Peak MB so far (placeholders / PNG) | Goal | |\n|---|---|---|---|---|---|---|---|---|\n";
  double worstA = 0, worstB = 0;
  for (size_t i = 0; i < a.changes.size(); ++i) {
    const ChangeResult& c = a.changes[i];
    // The same walk gives the same stretches in the same order.
    const ChangeResult* d = b && i < b->changes.size() && b->changes[i].label == c.label ? &b->changes[i] : nullptr;
    const double worst = std::max(c.worstMs, d ? d->worstMs : 0.0);
    worstA = std::max(worstA, c.worstMs);
    if (d) worstB = std::max(worstB, d->worstMs);
    std::string note = c.note;
    if (d && !d->note.empty()) note += (note.empty() ? "" : "; ") + std::string("PNG run: ") + d->note;
    out += "| " + c.label + " | " + std::to_string(c.frames) + " | " + fmt("%.1f", c.worstMs) + " | " +
           fmt("%.1f", c.medianMs) + " | " + (d ? fmt("%.1f", d->worstMs) : std::string("-")) + " | " +
           (d ? fmt("%.1f", d->medianMs) : std::string("-")) + " | " + fmt("%.0f", c.peakMb) + " / " +
           (d ? fmt("%.0f", d->peakMb) : std::string("-")) + " | ≤ 33 ms | " +
           (worst <= Goals::kChangeFrameMs ? "ok" : "missed") + (note.empty() ? "" : "; " + note) + " |\n";
  }
  out += "| Whole journey | | " + fmt("%.1f", worstA) + " | | " + (b ? fmt("%.1f", worstB) : std::string("-")) +
         " | | | ≤ 33 ms | " + (std::max(worstA, worstB) <= Goals::kChangeFrameMs ? "ok" : "missed") + " |\n";
  return out;
}

}  // namespace vel::bench
