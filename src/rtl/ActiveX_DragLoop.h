// Qt's side of DoDragDrop: one drag of a data object, kept apart so that
// tests reach what a running drag does.
#pragma once

#include "rtl/ActiveX.h"

#include <QPointer>

class QDrag;

// Whether a window of ours can follow the cursor while a drag runs; not so
// where clients cannot place their windows (Wayland).
bool WindowsFollowDrag();

class TQtDragLoop {
public:
    // How often a running drag asks its source whether to go on, in ms.
    static constexpr int TickInterval = 15;

    // Where windows cannot follow the cursor, a source that gives a picture
    // (IDragPicture) has it carried by the drag instead.
    TQtDragLoop(IDataObject* DataObj, IDropSource* Source, bool WindowsFollow);
    ~TQtDragLoop();
    TQtDragLoop(const TQtDragLoop&) = delete;
    TQtDragLoop& operator=(const TQtDragLoop&) = delete;

    // Null once the drag has run (Qt frees it then).
    QDrag* Drag() const { return FDrag; }
    // What the drag does at each tick: asks the source whether to go on with
    // the left button held (Qt's drag lasts while it is) and the keyboard's
    // modifiers; a source that answers cancel ends the drag.
    void Tick();
    bool Cancelled() const { return FCancelled; }
    // Runs the drag (QDrag::exec) as DoDragDrop describes.
    HRESULT Run(DWORD OkEffects, DWORD& Effect);

private:
    TInterfacePtr<IDropSource> FSource;
    QPointer<QDrag> FDrag;
    bool FRan = false;
    bool FCancelled = false;
};
