/*
 * Declares an interval action that owns another one, plus small factories that pair it with a
 * curve. Each factory moves the inner action into ActionEase::create with one fixed EaseCurve
 * value, so callers get the same type whichever curve they pick. The factories hold no state, and
 * the curve's parameter travels with the action in a single float.
 */
#pragma once
// Easing: an inner interval action driven through a curve of its progress.
#include <memory>

#include "engine/core/action.h"

namespace vel {

// Which meaning the shared parameter has depends on the value: a rate for the first three, a
// period for the elastic three. The Back, Sine and Bounce factories leave it at 0.
enum class EaseCurve {
  In, Out, InOut,  // power curves with a rate
  BackIn, BackOut, BackInOut,
  SineIn, SineOut, SineInOut,
  BounceIn, BounceOut, BounceInOut,
  ElasticIn, ElasticOut, ElasticInOut,  // parameter: period
};

// Maps progress t in [0, 1]; every curve gives 0 at 0 and 1 at 1.
double ease(EaseCurve curve, double t, double param);

// The constructor is private, so create is the way in and an ActionEase starts out owned by a
// unique_ptr.
class ActionEase : public ActionInterval {
 public:
  // Takes the inner action over: the caller's pointer is empty afterwards, so any setup of the
  // inner action through it has to come first.
  static std::unique_ptr<ActionEase> create(std::unique_ptr<ActionInterval> inner, EaseCurve curve, float param = 0);
  void startWithTarget(Node* target) override;
  void update(double t) override;
  void stop() override;
  void cancel() override;

 private:
  ActionEase(std::unique_ptr<ActionInterval> inner, EaseCurve curve, float param);
  // Destroyed together with this wrapper; a raw pointer kept to the inner action is valid no
  // longer than that.
  std::unique_ptr<ActionInterval> inner_;
  EaseCurve curve_;
  float param_;
};

using EaseInner = std::unique_ptr<ActionInterval>;
// The rate has no default, so each use of the three power curves must name one.
struct EaseIn { static std::unique_ptr<ActionEase> create(EaseInner a, float rate) { return ActionEase::create(std::move(a), EaseCurve::In, rate); } };
struct EaseOut { static std::unique_ptr<ActionEase> create(EaseInner a, float rate) { return ActionEase::create(std::move(a), EaseCurve::Out, rate); } };
struct EaseInOut { static std::unique_ptr<ActionEase> create(EaseInner a, float rate) { return ActionEase::create(std::move(a), EaseCurve::InOut, rate); } };
struct EaseBackIn { static std::unique_ptr<ActionEase> create(EaseInner a) { return ActionEase::create(std::move(a), EaseCurve::BackIn); } };
struct EaseBackOut { static std::unique_ptr<ActionEase> create(EaseInner a) { return ActionEase::create(std::move(a), EaseCurve::BackOut); } };
struct EaseBackInOut { static std::unique_ptr<ActionEase> create(EaseInner a) { return ActionEase::create(std::move(a), EaseCurve::BackInOut); } };
struct EaseSineIn { static std::unique_ptr<ActionEase> create(EaseInner a) { return ActionEase::create(std::move(a), EaseCurve::SineIn); } };
struct EaseSineOut { static std::unique_ptr<ActionEase> create(EaseInner a) { return ActionEase::create(std::move(a), EaseCurve::SineOut); } };
struct EaseSineInOut { static std::unique_ptr<ActionEase> create(EaseInner a) { return ActionEase::create(std::move(a), EaseCurve::SineInOut); } };
struct EaseBounceIn { static std::unique_ptr<ActionEase> create(EaseInner a) { return ActionEase::create(std::move(a), EaseCurve::BounceIn); } };
struct EaseBounceOut { static std::unique_ptr<ActionEase> create(EaseInner a) { return ActionEase::create(std::move(a), EaseCurve::BounceOut); } };
struct EaseBounceInOut { static std::unique_ptr<ActionEase> create(EaseInner a) { return ActionEase::create(std::move(a), EaseCurve::BounceInOut); } };
// Omitting the period gives 0.3 here and in EaseElasticOut, but 0.45 in EaseElasticInOut.
struct EaseElasticIn { static std::unique_ptr<ActionEase> create(EaseInner a, float period = 0.3f) { return ActionEase::create(std::move(a), EaseCurve::ElasticIn, period); } };
struct EaseElasticOut { static std::unique_ptr<ActionEase> create(EaseInner a, float period = 0.3f) { return ActionEase::create(std::move(a), EaseCurve::ElasticOut, period); } };
struct EaseElasticInOut { static std::unique_ptr<ActionEase> create(EaseInner a, float period = 0.45f) { return ActionEase::create(std::move(a), EaseCurve::ElasticInOut, period); } };

}  // namespace vel
