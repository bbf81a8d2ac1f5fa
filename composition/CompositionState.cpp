#include "composition/CompositionState.h"

#include "composition/ProgressView.h"
#include "composition/basPrinterInit.h"
#include "composition/clsDrawConnections.h"
#include "platform/Error.h"

namespace quillon::composition {

CompositionState& compositionState() {
    static CompositionState state;
    return state;
}

void resetComposition() {
    compositionState() = CompositionState();
}

surface::PrintSurface& printSurface() {
    surface::PrintSurface* surface = compositionState().PrintSurface;
    if (!surface)
        raiseError(ErrObjectNotSet, "Object variable or With block variable not set");
    return *surface;
}

void setProgressView(ProgressView* view) {
    compositionState().Progress = view;
}

void setPreviewPageView(host::HostKind kind, PreviewPageView* view) {
    compositionState().PreviewPages.at(static_cast<std::size_t>(kind)) = view;
}

} // namespace quillon::composition
