#include "platform/desktop/runner/design_fit.h"

#include "app/globals.h"

namespace vel::runner {

LayerFit currentLayerFit() {
  LayerFit fit;
  fit.scale = finalSize > 0 ? finalSize : 1;
  fit.offset = {XSpaceToPaddingForPhysical, YSpaceToPaddingForPhysical};
  return fit;
}

}  // namespace vel::runner
