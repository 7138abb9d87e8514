// JPEG pictures through libjpeg.
//
// libjpeg reports errors by calling error_exit, which must not return. It
// jumps back with longjmp to the one function that armed setjmp; those
// functions hold only plain C data, so no C++ destructor is skipped, and the
// exception is thrown after they have returned. The jump also passes the
// frames of the library's stand-ins (LazyLibrary.h), which hold nothing to
// destroy.
#include "rtl/Graphics_Internal.h"
#include "rtl/LazyLibrary.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// libjpeg is opened at the first JPEG picture; these stand for its functions
// (the create macros call jpeg_CreateDecompress and jpeg_CreateCompress).
constexpr TSymbolName Libjpeg("libjpeg.so.62");
constexpr auto jpeg_std_error = LazyFunction<Libjpeg, "jpeg_std_error", decltype(&::jpeg_std_error)>;
constexpr auto jpeg_CreateDecompress = LazyFunction<Libjpeg, "jpeg_CreateDecompress", decltype(&::jpeg_CreateDecompress)>;
constexpr auto jpeg_mem_src = LazyFunction<Libjpeg, "jpeg_mem_src", decltype(&::jpeg_mem_src)>;
constexpr auto jpeg_read_header = LazyFunction<Libjpeg, "jpeg_read_header", decltype(&::jpeg_read_header)>;
constexpr auto jpeg_has_multiple_scans = LazyFunction<Libjpeg, "jpeg_has_multiple_scans", decltype(&::jpeg_has_multiple_scans)>;
constexpr auto jpeg_start_decompress = LazyFunction<Libjpeg, "jpeg_start_decompress", decltype(&::jpeg_start_decompress)>;
constexpr auto jpeg_read_scanlines = LazyFunction<Libjpeg, "jpeg_read_scanlines", decltype(&::jpeg_read_scanlines)>;
constexpr auto jpeg_finish_decompress = LazyFunction<Libjpeg, "jpeg_finish_decompress", decltype(&::jpeg_finish_decompress)>;
constexpr auto jpeg_destroy_decompress = LazyFunction<Libjpeg, "jpeg_destroy_decompress", decltype(&::jpeg_destroy_decompress)>;
constexpr auto jpeg_CreateCompress = LazyFunction<Libjpeg, "jpeg_CreateCompress", decltype(&::jpeg_CreateCompress)>;
constexpr auto jpeg_mem_dest = LazyFunction<Libjpeg, "jpeg_mem_dest", decltype(&::jpeg_mem_dest)>;
constexpr auto jpeg_set_defaults = LazyFunction<Libjpeg, "jpeg_set_defaults", decltype(&::jpeg_set_defaults)>;
constexpr auto jpeg_set_quality = LazyFunction<Libjpeg, "jpeg_set_quality", decltype(&::jpeg_set_quality)>;
constexpr auto jpeg_start_compress = LazyFunction<Libjpeg, "jpeg_start_compress", decltype(&::jpeg_start_compress)>;
constexpr auto jpeg_write_scanlines = LazyFunction<Libjpeg, "jpeg_write_scanlines", decltype(&::jpeg_write_scanlines)>;
constexpr auto jpeg_finish_compress = LazyFunction<Libjpeg, "jpeg_finish_compress", decltype(&::jpeg_finish_compress)>;
constexpr auto jpeg_destroy_compress = LazyFunction<Libjpeg, "jpeg_destroy_compress", decltype(&::jpeg_destroy_compress)>;

struct TJpegErrorManager {
    jpeg_error_mgr Pub;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr Info)
{
    auto* Err = reinterpret_cast<TJpegErrorManager*>(Info->err);
    (*Info->err->format_message)(Info, Err->Message);
    std::longjmp(Err->Jump, 1);
}

// Warnings are ignored except a premature end of the data: a truncated file
// is an error, not a picture with a grey bottom.
void JpegEmitMessage(j_common_ptr Info, int Level)
{
    if (Level < 0 && Info->err->msg_code == JWRN_JPEG_EOF)
        JpegErrorExit(Info);
}

void JpegOutputMessage(j_common_ptr) {}

void InitJpegErrors(TJpegErrorManager& Err)
{
    jpeg_std_error(&Err.Pub);
    Err.Pub.error_exit = JpegErrorExit;
    Err.Pub.emit_message = JpegEmitMessage;
    Err.Pub.output_message = JpegOutputMessage;
    Err.Message[0] = '\0';
}

struct TJpegDecoder {
    jpeg_decompress_struct Info;
    TJpegErrorManager Err;
    bool Created = false;
};

// Reads the header; false on error (message in the decoder).
bool JpegReadHeader(TJpegDecoder* D, const unsigned char* Data, unsigned long Size)
{
    D->Info.err = &D->Err.Pub;
    InitJpegErrors(D->Err);
    if (setjmp(D->Err.Jump))
        return false;
    jpeg_create_decompress(&D->Info);
    D->Created = true;
    jpeg_mem_src(&D->Info, const_cast<unsigned char*>(Data), Size);
    jpeg_read_header(&D->Info, TRUE);
    return true;
}

// Starts decoding at 1/Denominator of the picture's size (1, 2, 4, 8: the
// library's scaled decode); false on error.
bool JpegStart(TJpegDecoder* D, unsigned Denominator)
{
    if (setjmp(D->Err.Jump))
        return false;
    // Colour pictures come out as RGB, grey ones as grey.
    if (D->Info.jpeg_color_space != JCS_GRAYSCALE)
        D->Info.out_color_space = JCS_RGB;
    D->Info.scale_num = 1;
    D->Info.scale_denom = Denominator;
    jpeg_start_decompress(&D->Info);
    return true;
}

// Decodes into Bits (32-bit 0xFFRRGGBB pixels, Stride bytes a line).
bool JpegReadPixels(TJpegDecoder* D, unsigned char* Bits, long Stride, unsigned char* Row)
{
    if (setjmp(D->Err.Jump))
        return false;
    const unsigned W = D->Info.output_width;
    const int Comps = D->Info.output_components;
    while (D->Info.output_scanline < D->Info.output_height) {
        const unsigned Y = D->Info.output_scanline;
        JSAMPROW Rows[1] = {Row};
        jpeg_read_scanlines(&D->Info, Rows, 1);
        auto* Out = reinterpret_cast<std::uint32_t*>(Bits + long(Y) * Stride);
        for (unsigned X = 0; X < W; ++X) {
            const unsigned char* Px = Row + X * unsigned(Comps);
            const std::uint32_t R = Px[0];
            const std::uint32_t G = Comps >= 3 ? Px[1] : Px[0];
            const std::uint32_t B = Comps >= 3 ? Px[2] : Px[0];
            Out[X] = 0xFF000000u | (R << 16) | (G << 8) | B;
        }
    }
    jpeg_finish_decompress(&D->Info);
    return true;
}

struct TJpegEncoder {
    jpeg_compress_struct Info;
    TJpegErrorManager Err;
    bool Created = false;
    unsigned char* Out = nullptr;
    unsigned long OutSize = 0;
};

// Encodes 32-bit pixels; the result is in Out/OutSize (malloc'ed by libjpeg).
bool JpegWrite(TJpegEncoder* E, const unsigned char* Bits, long Stride, int Width, int Height, int Quality,
               bool Gray, unsigned char* Row)
{
    E->Info.err = &E->Err.Pub;
    InitJpegErrors(E->Err);
    if (setjmp(E->Err.Jump))
        return false;
    jpeg_create_compress(&E->Info);
    E->Created = true;
    jpeg_mem_dest(&E->Info, &E->Out, &E->OutSize);
    E->Info.image_width = JDIMENSION(Width);
    E->Info.image_height = JDIMENSION(Height);
    E->Info.input_components = Gray ? 1 : 3;
    E->Info.in_color_space = Gray ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&E->Info);
    jpeg_set_quality(&E->Info, Quality, TRUE);
    jpeg_start_compress(&E->Info, TRUE);
    while (E->Info.next_scanline < E->Info.image_height) {
        const auto* In = reinterpret_cast<const std::uint32_t*>(Bits + long(E->Info.next_scanline) * Stride);
        for (int X = 0; X < Width; ++X) {
            const std::uint32_t P = In[X];
            const unsigned char R = (P >> 16) & 0xFF;
            const unsigned char G = (P >> 8) & 0xFF;
            const unsigned char B = P & 0xFF;
            if (Gray) {
                Row[X] = static_cast<unsigned char>((R * 299 + G * 587 + B * 114 + 500) / 1000);
            } else {
                Row[X * 3] = R;
                Row[X * 3 + 1] = G;
                Row[X * 3 + 2] = B;
            }
        }
        JSAMPROW Rows[1] = {Row};
        jpeg_write_scanlines(&E->Info, Rows, 1);
    }
    jpeg_finish_compress(&E->Info);
    return true;
}

void DestroyDecoder(TJpegDecoder& D)
{
    if (D.Created)
        jpeg_destroy_decompress(&D.Info);
}

void DestroyEncoder(TJpegEncoder& E)
{
    if (E.Created)
        jpeg_destroy_compress(&E.Info);
}

[[noreturn]] void RaiseJpegError(const char* Message)
{
    throw EInvalidGraphic(QStringLiteral("JPEG error: %1").arg(QString::fromLocal8Bit(Message)));
}

} // namespace

namespace {

// A reading of JPEG data, its header read first, freed with it.
class TJpegReading {
public:
    explicit TJpegReading(const QByteArray& Data) : D(new TJpegDecoder)
    {
        if (Data.isEmpty())
            RaiseJpegError("Empty input file");
        if (!JpegReadHeader(D.get(), reinterpret_cast<const unsigned char*>(Data.constData()),
                            static_cast<unsigned long>(Data.size())))
            RaiseJpegError(D->Err.Message);
        // Grey or colour; CMYK cannot come out as RGB.
        if (D->Info.num_components != 1 && D->Info.num_components != 3) {
            std::snprintf(D->Err.Message, sizeof D->Err.Message, "Unsupported colour components: %d",
                          D->Info.num_components);
            RaiseJpegError(D->Err.Message);
        }
    }

    TSize Size() const { return TSize(Integer(D->Info.image_width), Integer(D->Info.image_height)); }

    // Raises when decoding would hold more than TJPEGImage::MaxCoefficientBytes
    // of coefficients: a picture in several scans (progressive, or its
    // components in scans of their own) keeps every block of the whole
    // picture until its last scan, whatever size it is decoded at.
    void CheckCoefficients() const
    {
        const Int64 Bytes = CoefficientBytes();
        if (Bytes <= TJPEGImage::MaxCoefficientBytes)
            return;
        constexpr Int64 MiB = 1024 * 1024;
        throw EGraphicTooLarge(
            QStringLiteral("JPEG picture of %1 x %2 pixels in several scans: decoding it holds %3 MiB, more than "
                           "the %4 MiB a picture may hold")
                .arg(D->Info.image_width)
                .arg(D->Info.image_height)
                .arg((Bytes + MiB - 1) / MiB)
                .arg(TJPEGImage::MaxCoefficientBytes / MiB),
            Size());
    }
    bool Grayscale() const { return D->Info.jpeg_color_space == JCS_GRAYSCALE; }

    // Raises unless the end-of-image marker follows the first scan's
    // header: a file cut short is refused before its pixels are decoded.
    void CheckEnd(const QByteArray& Data) const
    {
        const auto Scan = reinterpret_cast<const char*>(D->Info.src->next_input_byte) - Data.constData();
        if (Data.indexOf("\xFF\xD9", Scan) < 0)
            RaiseJpegError("Premature end of JPEG file");
    }

    // The pixels at Want or, decoded at an eighth, a quarter or half of the
    // picture's size, at the least of those that is not smaller; raises on
    // bad data.
    QImage Pixels(TSize Want)
    {
        unsigned Denominator = 8;
        while (Denominator > 1 && (ScaledSide(D->Info.image_width, Denominator) < unsigned(Want.cx) ||
                                   ScaledSide(D->Info.image_height, Denominator) < unsigned(Want.cy)))
            Denominator /= 2;
        if (!JpegStart(D.get(), Denominator))
            RaiseJpegError(D->Err.Message);
        const int Comps = D->Info.output_components;
        QImage Image(int(D->Info.output_width), int(D->Info.output_height), QImage::Format_RGB32);
        if (Image.isNull())
            RaiseJpegError("Picture too large");
        std::vector<unsigned char> Row(size_t(D->Info.output_width) * size_t(Comps));
        if (!JpegReadPixels(D.get(), Image.bits(), long(Image.bytesPerLine()), Row.data()))
            RaiseJpegError(D->Err.Message);
        return Image;
    }

private:
    // The bytes of the whole-picture coefficient arrays libjpeg allocates
    // when it starts decoding (each component's blocks rounded up to its
    // sampling factors); none for a picture in one scan.
    Int64 CoefficientBytes() const
    {
        if (!jpeg_has_multiple_scans(&D->Info))
            return 0;
        Int64 Blocks = 0;
        for (int C = 0; C < D->Info.num_components; ++C) {
            const jpeg_component_info& Comp = D->Info.comp_info[C];
            Blocks += RoundUp(Comp.width_in_blocks, Comp.h_samp_factor) *
                      RoundUp(Comp.height_in_blocks, Comp.v_samp_factor);
        }
        return Blocks * Int64(sizeof(JBLOCK));
    }
    static Int64 RoundUp(JDIMENSION Value, int Multiple) { return (Int64(Value) + Multiple - 1) / Multiple * Multiple; }
    static unsigned ScaledSide(JDIMENSION Side, unsigned Denominator) { return (Side + Denominator - 1) / Denominator; }

    struct TFree {
        void operator()(TJpegDecoder* D) const
        {
            DestroyDecoder(*D);
            delete D;
        }
    };
    std::unique_ptr<TJpegDecoder, TFree> D;
};

} // namespace

void TJPEGImage::Assign(TPersistent* Source)
{
    if (Source == this)
        return;
    if (Source == nullptr) {
        Clear();
        Changed();
        return;
    }
    if (auto* J = dynamic_cast<TJPEGImage*>(Source)) {
        TakeFrom(*J);
        FQuality = J->FQuality;
        FGrayscale = J->FGrayscale;
        FEncodeAgain = J->FEncodeAgain;
        Changed();
        return;
    }
    if (auto* G = dynamic_cast<TGraphic*>(Source)) {
        // Taken as pixels; encoded when saved.
        const QImage Img = G->ToImage();
        QImage Pixels;
        if (!Img.isNull()) {
            // JPEG has no transparency: transparent pixels come out white.
            Pixels = QImage(Img.size(), QImage::Format_RGB32);
            Pixels.fill(Qt::white);
            QPainter P(&Pixels);
            P.drawImage(0, 0, Img);
        }
        TakePixels(Pixels);
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

void TJPEGImage::SetCompressionQuality(Integer Value)
{
    Value = std::clamp(Value, 1, 100);
    if (Value == FQuality)
        return;
    FQuality = Value;
    FEncodeAgain = true;
}

void TJPEGImage::SetGrayscale(bool Value)
{
    if (Value == FGrayscale)
        return;
    FGrayscale = Value;
    if (Value && !Empty())
        TakePixels(ToImage().convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32));
    FEncodeAgain = true;
    Changed();
}

void TJPEGImage::LoadFromBytes(const QByteArray& Data)
{
    const TJpegReading Reading(Data);
    rtl_graphics::CheckPicturePixels("JPEG", Reading.Size());
    Reading.CheckCoefficients();
    Reading.CheckEnd(Data);
    TakeData(Data, Reading.Size());
    FGrayscale = Reading.Grayscale();
    FEncodeAgain = false;
    Changed();
}

QImage TJPEGImage::Decode(const QByteArray& Data, TSize Size) const
{
    return TJpegReading(Data).Pixels(Size);
}

QByteArray TJPEGImage::SaveToBytes()
{
    if (!HoldsPixels() && !FEncodeAgain)
        return Data();
    const QImage Img = ToImage().convertToFormat(QImage::Format_RGB32);
    if (Img.isNull())
        return QByteArray();
    auto E = std::make_unique<TJpegEncoder>();
    std::vector<unsigned char> Row(size_t(Img.width()) * 3);
    const bool Ok = JpegWrite(E.get(), Img.constBits(), long(Img.bytesPerLine()), Img.width(), Img.height(),
                              FQuality, FGrayscale, Row.data());
    QByteArray Out;
    if (Ok)
        Out = QByteArray(reinterpret_cast<const char*>(E->Out), qsizetype(E->OutSize));
    DestroyEncoder(*E);
    std::free(E->Out);
    if (!Ok)
        RaiseJpegError(E->Err.Message);
    return Out;
}
