#pragma once
// The drag vocabulary of the controls: how a drag starts, what it is, and
// the events of its source and of the controls it passes over.
#include "rtl/Classes.h"
#include "rtl/TypInfo.h"

#include <functional>

RTL_NAMED_ENUM(TDragMode, dmManual, dmAutomatic)
RTL_NAMED_ENUM(TDragKind, dkDrag, dkDock)
// The states of a drag over a control.
RTL_NAMED_ENUM(TDragState, dsDragEnter, dsDragLeave, dsDragMove)

// What a drag carries when the source makes its own in OnStartDrag; none
// means the source control itself.
class TDragObject : public TObject {
};

using TStartDragEvent = std::function<void(TObject* Sender, TDragObject*& DragObject)>;
// Accept starts True when the handler is assigned.
using TDragOverEvent =
    std::function<void(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, Integer X, Integer Y)>;
// Target is null when the drag ended without a drop.
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, Integer X, Integer Y)>;
