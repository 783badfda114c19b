/*
 * Passes pointer drags on this surface to the garage behind ScrollRectSelection::instance. A drag
 * that finds no garage is dropped.
 */
#include "menus/CarSelectionController.h"

#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "menus/ScrollRectSelection.h"

namespace vx {

// Scales by the ratio of the two widths: 10 pixels on a surface 960 pixels and 1920 units wide
// give 20 units. A width of zero gives 0 instead of a division by zero.
float CarSelectionController::CanvasDx(const PointerEventData& e) const {
    const auto* rt = GetComponent<RectTransform>();
    if (!rt) return e.delta.x;
    const float canvasWidth = rt->canvasRect().width, screenWidth = rt->screenRect().width;
    return canvasWidth > 0 && screenWidth > 0 ? e.delta.x * canvasWidth / screenWidth : 0;
}

void CarSelectionController::OnBeginDrag(PointerEventData&) {
    if (ScrollRectSelection::instance) ScrollRectSelection::instance->StartDrag();
}

void CarSelectionController::OnDrag(PointerEventData& e) {
    ScrollRectSelection* garage = ScrollRectSelection::instance;
    if (!garage) return;
    // Repeated on each move, so a garage that appeared after OnBeginDrag is also started before
    // DragBy.
    garage->StartDrag();
    garage->DragBy(CanvasDx(e));
}

void CarSelectionController::OnEndDrag(PointerEventData&) {
    if (ScrollRectSelection::instance) ScrollRectSelection::instance->EndDrag();
}

void CarSelectionController::BackToMenu() { SceneManager::LoadScene("MainMenu"); }

}  // namespace vx
