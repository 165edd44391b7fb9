/*
 * Bends the progress of an inner action along a curve. ActionEase lasts as long as the inner
 * action, and its update maps linear progress through ease() and calls the inner update()
 * directly. The inner action's own step, elapsed time and clamping are thus bypassed, and it must
 * accept progress outside 0..1, which the back and elastic curves produce.
 */
#include "engine/core/actions_ease.h"

#include <cmath>

namespace vel {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kBack = 1.70158;

// Four parabolas of equal steepness that meet at height 1. Since 2.75 squared is 7.5625, the first
// reaches exactly 1 at t = 1/2.75; the later ones dip to 0.75, 0.9375 and 0.984375.
double bounceOut(double t) {
  if (t < 1 / 2.75) return 7.5625 * t * t;
  if (t < 2 / 2.75) { t -= 1.5 / 2.75; return 7.5625 * t * t + 0.75; }
  if (t < 2.5 / 2.75) { t -= 2.25 / 2.75; return 7.5625 * t * t + 0.9375; }
  t -= 2.625 / 2.75;
  return 7.5625 * t * t + 0.984375;
}

// The quarter-period shift makes this -1 at u = 0, so ElasticOut begins at -1 + 1 = 0.
double elastic(double u, double period) { return std::sin((u - period / 4) * 2 * kPi / period); }
}  // namespace

double ease(EaseCurve curve, double t, double param) {
  // Zero or a negative param selects the default of the curve.
  const double rate = param > 0 ? param : 2.0;
  const double period = param > 0 ? param : 0.3;
  switch (curve) {
    case EaseCurve::In: return std::pow(t, rate);
    case EaseCurve::Out: return std::pow(t, 1 / rate);
    case EaseCurve::InOut: {
      double t2 = t * 2;
      // Two mirrored halves meeting at 0.5: with rate 2, t = 0.25 gives 0.125 and t = 0.75 gives
      // 0.875.
      return t2 < 1 ? 0.5 * std::pow(t2, rate) : 1 - 0.5 * std::pow(2 - t2, rate);
    }
    // Negative at first: t = 0.5 gives about -0.088.
    case EaseCurve::BackIn: return t * t * ((kBack + 1) * t - kBack);
    case EaseCurve::BackOut: {
      double u = t - 1;
      return u * u * ((kBack + 1) * u + kBack) + 1;
    }
    case EaseCurve::BackInOut: {
      const double s = kBack * 1.525;
      double t2 = t * 2;
      if (t2 < 1) return 0.5 * t2 * t2 * ((s + 1) * t2 - s);
      double u = t2 - 2;
      return 0.5 * (u * u * ((s + 1) * u + s) + 2);
    }
    case EaseCurve::SineIn: return 1 - std::cos(t * kPi / 2);
    case EaseCurve::SineOut: return std::sin(t * kPi / 2);
    case EaseCurve::SineInOut: return 0.5 * (1 - std::cos(t * kPi));
    case EaseCurve::BounceIn: return 1 - bounceOut(1 - t);
    case EaseCurve::BounceOut: return bounceOut(t);
    case EaseCurve::BounceInOut:
      return t < 0.5 ? 0.5 * (1 - bounceOut(1 - 2 * t)) : 0.5 * bounceOut(2 * t - 1) + 0.5;
    case EaseCurve::ElasticIn:
      // The ends are returned exactly, as the decay factor is still about 0.001 at the far end.
      if (t <= 0 || t >= 1) return t;
      return -std::pow(2, 10 * (t - 1)) * elastic(t - 1, period);
    case EaseCurve::ElasticOut:
      if (t <= 0 || t >= 1) return t;
      return std::pow(2, -10 * t) * elastic(t, period) + 1;
    case EaseCurve::ElasticInOut: {
      if (t <= 0 || t >= 1) return t;
      const double p = param > 0 ? param : 0.45;
      double u = t * 2 - 1;
      if (u < 0) return -0.5 * std::pow(2, 10 * u) * elastic(u, p);
      return 0.5 * std::pow(2, -10 * u) * elastic(u, p) + 1;
    }
  }
  return t;
}

std::unique_ptr<ActionEase> ActionEase::create(std::unique_ptr<ActionInterval> inner, EaseCurve curve, float param) {
  if (!inner) return nullptr;
  return std::unique_ptr<ActionEase>(new ActionEase(std::move(inner), curve, param));
}

// The base is initialised before the members, so the duration is read before inner is moved away.
ActionEase::ActionEase(std::unique_ptr<ActionInterval> inner, EaseCurve curve, float param)
    : ActionInterval(inner->duration()), inner_(std::move(inner)), curve_(curve), param_(param) {}

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void ActionEase::update(double t) { inner_->update(ease(curve_, t, param_)); }

// The driver calls stop() on the ease alone, so the inner action learns of its end through this.
void ActionEase::stop() { inner_->stop(); }

void ActionEase::cancel() {
  ActionInterval::cancel();
  inner_->cancel();
}

}  // namespace vel
