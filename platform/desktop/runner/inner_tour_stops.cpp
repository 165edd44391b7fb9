#include "platform/desktop/runner/inner_tour_stops.h"

#include <functional>
#include <memory>
#include <string>

#include "app/globals.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "games/dressup/hair_do_design.h"
#include "games/pretend/pet_care.h"
#include "games/pretend/shop_view.h"

namespace vel::runner {
namespace {

TourStop stopAt(std::string title, std::function<std::unique_ptr<Scene>()> make) {
  TourStop stop;
  stop.title = std::move(title);
  stop.start = [make = std::move(make)] {
    Director::instance().replaceScene(make());
    return true;
  };
  return stop;
}

template <class Game>
TourStop sceneStop(std::string title) {
  return stopAt(std::move(title), [] { return Game::createScene(); });
}

// The shop at its counter, its cart scanned, then one of the payment pages.
TourStop shopStop(std::string title, void (Lvl_ShopView::*page)()) {
  TourStop stop = sceneStop<Lvl_ShopView>(std::move(title));
  stop.seconds = 1;
  stop.then = [page] {
    Scene* scene = Director::instance().activeScene();
    if (!scene) return;
    for (const auto& child : scene->children()) {
      if (auto* shop = dynamic_cast<Lvl_ShopView*>(child.get())) {
        shop->ScannerCounter();
        (shop->*page)();
        return;
      }
    }
  };
  stop.thenSeconds = 2;
  return stop;
}

}  // namespace

std::vector<TourStop> innerTourStops(int level) {
  std::vector<TourStop> stops;
  if (level == HairDoDesignLevel1::kLevel.level) {
    stops.push_back(sceneStop<HairDoDesignLevel2>("Hair design, level 2"));
    stops.push_back(sceneStop<HairDoDesignLevel3>("Hair design, level 3"));
    stops.push_back(sceneStop<HairDoDesignLevel4>("Hair design, level 4"));
    stops.push_back(sceneStop<HairDoDesignLevel5>("Hair design, level 5"));
  } else if (level == Lvl_ShopView::kLevel.level) {
    stops.push_back(shopStop("Shop, cash or card", &Lvl_ShopView::CashOrCardPopUp));
    stops.push_back(shopStop("Shop, card payment", &Lvl_ShopView::CardView));
    stops.push_back(shopStop("Shop, cash payment", &Lvl_ShopView::CashView));
  } else if (level == PetCare::kLevel.level) {
    stops.push_back(stopAt("Pet care, bath page", [] {
      petcare_previous_page = PetCare::kHome;
      petcare_page_no = PetCare::kBath;
      is_PetCare_first_time = false;
      return PetCare::createScene();
    }));
  }
  return stops;
}

}  // namespace vel::runner
