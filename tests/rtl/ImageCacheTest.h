#pragma once
// The tests of the shared picture images: each starts with no image kept
// and the bound at its default, and puts both back.
#include "rtl/Graphics.h"

#include <gtest/gtest.h>

class ImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override { TGraphic::ClearImageCache(); }
    void TearDown() override
    {
        TGraphic::SetImageCacheLimit(TGraphic::DefaultImageCacheLimit);
        TGraphic::ClearImageCache();
    }
    static Int64 Conversions() { return TGraphic::ImageCache().Conversions; }
};
