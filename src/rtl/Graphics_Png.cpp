// PNG pictures through libpng.
//
// libpng reports errors by longjmp to the function that armed setjmp on
// png_jmpbuf; those functions hold only plain C data, and the exception is
// thrown after they have returned.
#include "rtl/Graphics_Internal.h"

#include <QImage>
#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <png.h>
#include <zlib.h>

namespace {

// Shared with the libpng callbacks through the error and io pointers. Message is filled by
// PngError and read once setjmp returns to the caller. Data is not owned; Out is allocated with
// realloc and must be released with free by whoever created the context.
struct TPngContext {
    png_structp Png = nullptr;
    png_infop Info = nullptr;
    char Message[256] = {0};
    // Reading
    const unsigned char* Data = nullptr;
    size_t Size = 0;
    size_t Pos = 0;
    // Writing (malloc'ed)
    unsigned char* Out = nullptr;
    size_t OutSize = 0;
    size_t OutCapacity = 0;
};

// The copy stops at 255 bytes, and the last byte stays zero from the initialiser, so Message is
// always terminated. png_longjmp goes back to the setjmp in whichever function armed it.
void PngError(png_structp Png, png_const_charp Message)
{
    auto* C = static_cast<TPngContext*>(png_get_error_ptr(Png));
    std::strncpy(C->Message, Message ? Message : "unknown error", sizeof C->Message - 1);
    png_longjmp(Png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// Written as a subtraction so that Pos + Length cannot overflow. Pos never passes Size, so the
// subtraction cannot wrap.
void PngRead(png_structp Png, png_bytep Out, png_size_t Length)
{
    auto* C = static_cast<TPngContext*>(png_get_io_ptr(Png));
    if (C->Size - C->Pos < Length)
        png_error(Png, "unexpected end of the data");
    std::memcpy(Out, C->Data + C->Pos, Length);
    C->Pos += Length;
}

void PngWrite(png_structp Png, png_bytep In, png_size_t Length)
{
    auto* C = static_cast<TPngContext*>(png_get_io_ptr(Png));
    // The buffer doubles from at least 4096 until the chunk fits. Example: at capacity 0, a write
    // of 10000 bytes grows it 4096 → 8192 → 16384. A failed realloc keeps the old block in Out,
    // still for the caller to free.
    if (C->OutCapacity - C->OutSize < Length) {
        size_t Capacity = std::max<size_t>(C->OutCapacity * 2, 4096);
        while (Capacity - C->OutSize < Length)
            Capacity *= 2;
        auto* N = static_cast<unsigned char*>(std::realloc(C->Out, Capacity));
        if (!N)
            png_error(Png, "out of memory");
        C->Out = N;
        C->OutCapacity = Capacity;
    }
    std::memcpy(C->Out + C->OutSize, In, Length);
    C->OutSize += Length;
}

void PngFlush(png_structp) {}

// The header as read, with the transforms set that give 8-bit B, G, R, A
// bytes (Qt's ARGB32 in memory).
struct TPngHeader {
    png_uint_32 Width = 0;
    png_uint_32 Height = 0;
    bool HasAlpha = false;
    // Adam7 gives its rows in several passes.
    int Passes = 1;
};

// Reads the header into H; false on error.
bool PngReadHeader(TPngContext* C, TPngHeader* H)
{
    // setjmp returns nonzero only when PngError jumps back; C->Message then holds the reason.
    if (setjmp(png_jmpbuf(C->Png)))
        return false;
    png_set_read_fn(C->Png, C, PngRead);
    png_read_info(C->Png, C->Info);
    const int ColorType = png_get_color_type(C->Png, C->Info);
    // Alpha is recorded before the transforms, because the filler added below makes every row four
    // bytes per pixel whether or not the file has alpha.
    H->HasAlpha = (ColorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(C->Png, C->Info, PNG_INFO_tRNS);
    // Palette, low-bit grey and tRNS are expanded, 16-bit samples are cut to 8 bits, and grey is
    // copied into all three channels. Blue comes first, and an opaque alpha byte is appended where
    // the file has none.
    png_set_expand(C->Png);
    png_set_strip_16(C->Png);
    if (!(ColorType & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(C->Png);
    png_set_bgr(C->Png);
    png_set_add_alpha(C->Png, 0xFF, PNG_FILLER_AFTER);
    H->Passes = png_set_interlace_handling(C->Png);
    png_read_update_info(C->Png, C->Info);
    H->Width = png_get_image_width(C->Png, C->Info);
    H->Height = png_get_image_height(C->Png, C->Info);
    // Any layout other than four bytes per pixel is rejected, since the rows are written straight
    // into ARGB32 scanlines.
    if (png_get_rowbytes(C->Png, C->Info) != size_t(H->Width) * 4)
        png_error(C->Png, "unsupported pixel layout");
    return true;
}

bool PngReadRows(TPngContext* C, png_bytepp Rows)
{
    // Rows must hold one pointer per image row, each to Width × 4 bytes.
    if (setjmp(png_jmpbuf(C->Png)))
        return false;
    png_read_image(C->Png, Rows);
    png_read_end(C->Png, nullptr);
    return true;
}

// Averages the rows of a picture into a smaller image: each pixel of it
// the mean of a box of the picture's, the colours weighted by alpha.
// Rows come in order, and a box may miss some of them.
class TBoxReducer {
public:
    // FSums keeps four running totals per output column: blue, green and red weighted by alpha,
    // and alpha.
    TBoxReducer(png_uint_32 Width, png_uint_32 Height, QImage& Into)
        : FInto(Into), FColStart(Starts(Width, Into.width())), FRowStart(Starts(Height, Into.height())),
          FSums(size_t(Into.width()) * 4)
    {
    }

    void AddRow(png_uint_32 Y, const png_byte* Pixels)
    {
        // Y must not decrease: a row past the current box first closes every box row it skips.
        while (Y >= FRowStart[size_t(FRow) + 1])
            EndRow();
        quint64* Sum = FSums.data();
        for (size_t X = 0; X + 1 < FColStart.size(); ++X, Sum += 4)
            for (const png_byte* P = Pixels + FColStart[X] * 4; P < Pixels + FColStart[X + 1] * 4; P += 4) {
                Sum[0] += quint64(P[0]) * P[3];
                Sum[1] += quint64(P[1]) * P[3];
                Sum[2] += quint64(P[2]) * P[3];
                Sum[3] += P[3];
            }
        ++FRowsIn;
    }

    // Closes the box rows that are still open, including any that no row reached.
    void Finish()
    {
        while (FRow < FInto.height())
            EndRow();
    }

private:
    // Where each of Parts equal boxes over Length begins, and Length.
    static std::vector<quint64> Starts(png_uint_32 Length, int Parts)
    {
        std::vector<quint64> S(size_t(Parts) + 1);
        for (size_t I = 0; I < S.size(); ++I)
            S[I] = (quint64(I) * Length + quint64(Parts) - 1) / quint64(Parts);
        return S;
    }

    void EndRow()
    {
        auto* Out = reinterpret_cast<quint32*>(FInto.scanLine(FRow));
        const quint64* Sum = FSums.data();
        for (size_t X = 0; X + 1 < FColStart.size(); ++X, Sum += 4) {
            // Count uses the rows actually added, so rows that never arrive, such as the even rows
            // of an interlaced picture, do not dilute the alpha. An empty box gives a fully
            // transparent black pixel.
            const quint64 Count = FRowsIn * (FColStart[X + 1] - FColStart[X]);
            const quint64 Alpha = Sum[3];
            const auto Mean = [Alpha](quint64 Weighted) {
                return Alpha ? quint32((Weighted + Alpha / 2) / Alpha) : 0u;
            };
            // Colours are divided by the alpha total and alpha by the pixel count, each rounded by
            // adding half the divisor first.
            const quint32 A = Count ? quint32((Alpha + Count / 2) / Count) : 0u;
            Out[X] = A << 24 | Mean(Sum[2]) << 16 | Mean(Sum[1]) << 8 | Mean(Sum[0]);
        }
        std::fill(FSums.begin(), FSums.end(), 0);
        FRowsIn = 0;
        ++FRow;
    }

    QImage& FInto;
    const std::vector<quint64> FColStart;
    const std::vector<quint64> FRowStart;
    std::vector<quint64> FSums;
    quint64 FRowsIn = 0;
    int FRow = 0;
};

// Reads the rows one at a time through Row into Reducer. An interlaced
// picture's rows are whole only in the last pass, which brings the odd
// ones (a picture of one row: its row, made up over the passes).
bool PngReadReduced(TPngContext* C, const TPngHeader* H, png_bytep Row, TBoxReducer* Reducer)
{
    if (setjmp(png_jmpbuf(C->Png)))
        return false;
    // Every row of every pass must be read so that libpng advances. Row is reused for each one,
    // and only the rows that are whole go to the reducer.
    for (int Pass = 0; Pass < H->Passes; ++Pass)
        for (png_uint_32 Y = 0; Y < H->Height; ++Y) {
            png_read_row(C->Png, Row, nullptr);
            if (Pass == H->Passes - 1 && (H->Passes == 1 || H->Height == 1 || Y % 2 == 1))
                Reducer->AddRow(Y, Row);
        }
    png_read_end(C->Png, nullptr);
    return true;
}

bool PngWriteImage(TPngContext* C, png_bytepp Rows, png_uint_32 Width, png_uint_32 Height, bool Alpha, int Level)
{
    if (setjmp(png_jmpbuf(C->Png)))
        return false;
    png_set_write_fn(C->Png, C, PngWrite, PngFlush);
    png_set_compression_level(C->Png, Level);
    // Always writes 8-bit RGB or RGBA without interlacing. The transforms set after png_write_info
    // take Qt's byte order and, without alpha, drop the fourth byte of each pixel.
    png_set_IHDR(C->Png, C->Info, Width, Height, 8, Alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(C->Png, C->Info);
    png_set_bgr(C->Png);
    if (!Alpha)
        png_set_filler(C->Png, 0, PNG_FILLER_AFTER);
    png_write_image(C->Png, Rows);
    png_write_end(C->Png, nullptr);
    return true;
}

[[noreturn]] void RaisePngError(const char* Message)
{
    throw EInvalidGraphic(QStringLiteral("PNG error: %1").arg(QString::fromLocal8Bit(Message)));
}

} // namespace

namespace {

// What loading reads of a PNG, its pixels left for the first drawing: the
// header, and every chunk through to the end chunk whole and with its
// checksum, the image header first and image data among them.
struct TPngLayout {
    TSize Size;
    bool HasAlpha = false;
};

TPngLayout ReadPngLayout(const QByteArray& Data)
{
    const auto Word = [&Data](qsizetype At) { return qFromBigEndian<quint32>(Data.constData() + At); };
    if (Data.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(Data.constData()), 0, 8) != 0)
        RaisePngError("not a PNG file");
    TPngLayout Layout;
    bool Pixels = false;
    // Each chunk is a length, a type, its data and a CRC, so the next one starts 12 + Length bytes
    // on (Example: the IHDR at 8 with length 13 gives 33). The bounds test runs before the length
    // is trusted, which keeps At within Data. The loop ends only by return or by raising, and
    // bytes after IEND are ignored.
    for (qsizetype At = 8;; At += 12 + qsizetype(Word(At))) {
        if (Data.size() - At < 12 || Word(At) > quint32(Data.size() - At - 12))
            RaisePngError("unexpected end of the data");
        const quint32 Length = Word(At);
        const char* Type = Data.constData() + At + 4;
        // The CRC covers the type and the data, as PNG defines it.
        if (crc32(0, reinterpret_cast<const Bytef*>(Type), Length + 4) != Word(At + 8 + Length))
            RaisePngError(("CRC error in the chunk at byte " + QByteArray::number(At)).constData());
        const QByteArrayView Name(Type, 4);
        if (At == 8) {
            if (Name != "IHDR" || Length != 13)
                RaisePngError("IHDR must be the first chunk");
            const quint32 Width = Word(At + 8);
            const quint32 Height = Word(At + 12);
            if (Width == 0 || Height == 0)
                RaisePngError("invalid image size");
            // The library's own limits, which it keeps when decoding.
            if (Width > PNG_USER_WIDTH_MAX || Height > PNG_USER_HEIGHT_MAX)
                RaisePngError("image width or height exceeds the user limit");
            Layout.Size = TSize(Integer(Width), Integer(Height));
            // The data starts at Type + 4, and the colour type is its tenth byte.
            Layout.HasAlpha = Type[4 + 9] & PNG_COLOR_MASK_ALPHA;
        } else if (Name == "tRNS") {
            Layout.HasAlpha = true;
        } else if (Name == "IDAT") {
            Pixels = true;
        } else if (Name == "IEND") {
            if (!Pixels)
                RaisePngError("no image data");
            return Layout;
        }
    }
}

// A decoding of PNG data, freed with it.
class TPngReading {
public:
    // Keeps a pointer into Data, so Data must outlive this object. C is constructed before the
    // body runs, so a raise from the body still frees the libpng structures through TFree.
    explicit TPngReading(const QByteArray& Data) : C(new TPngContext)
    {
        C->Data = reinterpret_cast<const unsigned char*>(Data.constData());
        C->Size = size_t(Data.size());
        C->Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, C.get(), PngError, PngWarning);
        if (C->Png)
            C->Info = png_create_info_struct(C->Png);
        if (!C->Png || !C->Info)
            RaisePngError("out of memory");
        if (!PngReadHeader(C.get(), &Header))
            RaisePngError(C->Message);
    }

    // The pixels at Size, the picture's own or a smaller one; raises on bad
    // data.
    QImage Pixels(TSize Want)
    {
        // A null image means the allocation failed.
        QImage Image(Want.cx, Want.cy, QImage::Format_ARGB32);
        if (Image.isNull())
            RaisePngError("picture too large");
        bool Ok = false;
        // At the picture's own size, the rows are decoded straight into the scanlines; any other
        // size goes through the box reducer.
        if (Want == Size()) {
            std::vector<png_bytep> Rows;
            for (int Y = 0; Y < Want.cy; ++Y)
                Rows.push_back(Image.scanLine(Y));
            Ok = PngReadRows(C.get(), Rows.data());
        } else {
            std::vector<png_byte> Row(size_t(Header.Width) * 4);
            TBoxReducer Reducer(Header.Width, Header.Height, Image);
            Ok = PngReadReduced(C.get(), &Header, Row.data(), &Reducer);
            Reducer.Finish();
        }
        if (!Ok)
            RaisePngError(C->Message);
        // Without alpha in the file, every alpha byte is the opaque filler, so the image is marked
        // RGB32.
        return Header.HasAlpha ? Image : Image.convertToFormat(QImage::Format_RGB32);
    }

private:
    TSize Size() const { return TSize(Integer(Header.Width), Integer(Header.Height)); }

    TPngHeader Header;
    struct TFree {
        void operator()(TPngContext* C) const
        {
            // A null first argument tells libpng that no read struct was created.
            png_destroy_read_struct(C->Png ? &C->Png : nullptr, &C->Info, nullptr);
            delete C;
        }
    };
    std::unique_ptr<TPngContext, TFree> C;
};

} // namespace

void TPngImage::Assign(TPersistent* Source)
{
    if (Source == this)
        return;
    if (Source == nullptr) {
        Clear();
        Changed();
        return;
    }
    // From another PNG, the bytes and compression level are copied along with its transparency.
    if (auto* P = dynamic_cast<TPngImage*>(Source)) {
        TakeFrom(*P);
        FCompressionLevel = P->FCompressionLevel;
        TGraphic::SetTransparent(P->Transparent());
        Changed();
        return;
    }
    if (auto* G = dynamic_cast<TGraphic*>(Source)) {
        // A transparent bitmap keeps its transparency as alpha.
        auto* B = dynamic_cast<TBitmap*>(Source);
        // A transparent bitmap is masked, so its transparent colour becomes alpha. Transparent
        // then holds only when pixels with alpha came over from a transparent source.
        const QImage Img = B ? B->MaskedImage() : G->ToImage();
        TakePixels(Img.isNull() ? QImage()
                                : Img.convertToFormat(Img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32));
        TGraphic::SetTransparent(HoldsPixels() && ToImage().hasAlphaChannel() && G->Transparent());
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

// Values outside 0..9 are pulled to the nearest end: -3 becomes 0, 12 becomes 9.
void TPngImage::SetCompressionLevel(Integer Value) { FCompressionLevel = std::clamp(Value, 0, 9); }

void TPngImage::LoadFromBytes(const QByteArray& Data)
{
    // Only the chunks are walked and checked here; no pixel is decoded. The bytes are kept for
    // Decode.
    const TPngLayout Layout = ReadPngLayout(Data);
    rtl_graphics::CheckPicturePixels("PNG", Layout.Size);
    TakeData(Data, Layout.Size);
    TGraphic::SetTransparent(Layout.HasAlpha);
    Changed();
}

QImage TPngImage::Decode(const QByteArray& Data, TSize Size) const
{
    // Each call decodes the stored bytes again from the start, at the size asked for.
    return TPngReading(Data).Pixels(Size);
}

QByteArray TPngImage::SaveToBytes()
{
    const QImage Pixels = ToImage();
    if (Pixels.isNull())
        return QByteArray();
    const bool Alpha = Pixels.hasAlphaChannel();
    QImage Img = Pixels.convertToFormat(Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    auto C = std::make_unique<TPngContext>();
    C->Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, C.get(), PngError, PngWarning);
    if (C->Png)
        C->Info = png_create_info_struct(C->Png);
    // If only the info struct failed, the write struct is destroyed here before raising.
    if (!C->Png || !C->Info) {
        png_destroy_write_struct(C->Png ? &C->Png : nullptr, nullptr);
        RaisePngError("out of memory");
    }
    // The row pointers point into Img, which lives until the write is done.
    std::vector<png_bytep> Rows(size_t(Img.height()));
    for (int Y = 0; Y < Img.height(); ++Y)
        Rows[size_t(Y)] = Img.scanLine(Y);
    const bool Ok = PngWriteImage(C.get(), Rows.data(), png_uint_32(Img.width()), png_uint_32(Img.height()), Alpha,
                                  FCompressionLevel);
    // The libpng structures are destroyed before raising, and the bytes are copied out before Out
    // is freed. Message stays in the context, so it can still be read after both steps.
    png_destroy_write_struct(&C->Png, &C->Info);
    QByteArray Out;
    if (Ok)
        Out = QByteArray(reinterpret_cast<const char*>(C->Out), qsizetype(C->OutSize));
    std::free(C->Out);
    if (!Ok)
        RaisePngError(C->Message);
    return Out;
}

