#pragma once
// Helpers shared by the sources of the Graphics unit.
#include "rtl/Graphics.h"

#include <functional>

namespace rtl_graphics {

// The shared image of a picture kept as the bytes Data (TGraphic::ImageCache)
// at Size, or, when that is larger than the bound, at the largest size of
// its shape that takes a quarter of it. Make draws the picture at the size
// it is given when no image is kept yet (a null image when it cannot).
// Digest is the data's, made here when empty.
QImage CachedPictureImage(QByteArray& Digest, const QByteArray& Data, TSize Size,
                          const std::function<QImage(TSize)>& Make);

// Raises EGraphicTooLarge when a picture of Size passes
// TGraphic::MaxPicturePixels; Format names its kind in the message.
void CheckPicturePixels(const char* Format, TSize Size);

} // namespace rtl_graphics
