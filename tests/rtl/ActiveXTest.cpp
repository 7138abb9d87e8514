// Data transfer over Qt: registered formats, memory blocks and their text
// and file codecs, the MIME table both ways, and drops reaching a window's
// registered target through Qt's drag events.
#include "rtl/ActiveX.h"
#include "rtl/Forms.h"
#include "rtl/Grids.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Each value is cut to a char, so 0 to 255 go in as raw bytes: {0x80, 0} gives the two bytes 0x80
// and 0x00.
QByteArray Bytes(std::initializer_list<int> Values)
{
    QByteArray B;
    for (int V : Values)
        B.append(char(V));
    return B;
}

// A DROPFILES block written by hand: offset, wide flag, then the names.
QByteArray HandMadeDropFiles(quint32 Offset, bool Wide, const QByteArray& Names)
{
    // The 20-byte header starts zeroed. Byte 0 takes only the low byte of Offset, and byte 16
    // takes the wide flag.
    QByteArray Block(20, '\0');
    Block[0] = char(Offset);
    Block[16] = char(Wide ? 1 : 0);
    // The lowest bit of the offset does not count.
    Block.append(QByteArray(qsizetype(Offset & ~1u) - 20, '\0'));
    return Block + Names;
}

// Writes each code unit low byte first and adds no terminator, so callers append their own NULs:
// u"ab" gives 'a', 0, 'b', 0.
QByteArray Utf16(const char16_t* Text)
{
    QByteArray B;
    for (const char16_t* P = Text; *P; ++P) {
        B.append(char(*P & 0xFF));
        B.append(char(*P >> 8));
    }
    return B;
}

// Calls RegisterClipboardFormat, which gives the same id for a name each time. So an id built here
// in an expectation matches the one the code under test gets for that name.
UINT Id(const char* Name)
{
    return RegisterClipboardFormat(QString::fromLatin1(Name));
}

} // namespace

// Names are matched without regard to case, and distinct names get distinct ids. The name read
// back is the one first registered. An empty name gives 0, and a predefined format such as CF_TEXT
// has no name.
TEST(ActiveX, ANameGivesTheSameRegisteredIdEveryTimeWhateverItsCase)
{
    const UINT A = RegisterClipboardFormat("ActiveX Test Format");
    // Registered ids are expected at 0xC000 or above, clear of the predefined formats.
    EXPECT_GE(A, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormat("activex test FORMAT"), A);
    EXPECT_NE(RegisterClipboardFormat("ActiveX Other Format"), A);
    // The spelling of the first registration is kept, not that of the later lower-case request.
    EXPECT_EQ(GetClipboardFormatName(A), "ActiveX Test Format");
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);
    EXPECT_EQ(GetClipboardFormatName(CF_TEXT), "");
    // With a null owner the clipboard is expected to open and close.
    EXPECT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(CloseClipboard());
}

TEST(ActiveX, GlobalBlocksAreZeroedAndKeepTheirBytes)
{
    // GMEM_ZEROINIT is why the fresh block reads back as five zero bytes.
    HGLOBAL Mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 5);
    ASSERT_NE(Mem, nullptr);
    EXPECT_EQ(GlobalSize(Mem), 5u);
    EXPECT_EQ(GlobalBlockBytes(Mem), QByteArray(5, '\0'));
    // The write goes through the locked pointer, and after the unlock GlobalBlockBytes sees it.
    static_cast<char*>(GlobalLock(Mem))[2] = 'x';
    EXPECT_TRUE(GlobalUnlock(Mem));
    EXPECT_EQ(GlobalBlockBytes(Mem), Bytes({0, 0, 'x', 0, 0}));
    // A successful GlobalFree answers nullptr.
    EXPECT_EQ(GlobalFree(Mem), nullptr);

    // An empty array still gives a handle, and its bytes read back empty but not null. Only a null
    // handle reads as a null array, so "no block" and "empty block" stay apart.
    HGLOBAL Empty = GlobalAllocBlock(QByteArray());
    ASSERT_NE(Empty, nullptr);
    EXPECT_FALSE(GlobalBlockBytes(Empty).isNull());
    GlobalFree(Empty);
    EXPECT_TRUE(GlobalBlockBytes(nullptr).isNull());
    // A request of 2^40 bytes is expected to fail with nullptr.
    EXPECT_EQ(GlobalAlloc(GMEM_MOVEABLE, std::size_t(1) << 40), nullptr);
}

TEST(ActiveX, TextBlocksEndWithANulAndAreReadOnlyToTheirEnd)
{
    // UTF-16 little-endian with a two-byte NUL: "aé" becomes 61 00 E9 00 00 00.
    EXPECT_EQ(UnicodeTextBlock(QString::fromUtf16(u"a\u00E9")), Bytes({'a', 0, 0xE9, 0, 0, 0}));
    // Reading stops at the first 16-bit NUL, so the 'c' after it is never seen.
    EXPECT_EQ(UnicodeTextOfBlock(Bytes({'a', 0, 'b', 0, 0, 0, 'c', 0})), "ab");
    // With no terminator the text runs to the end of the block, and a lone trailing byte is
    // dropped.
    EXPECT_EQ(UnicodeTextOfBlock(Bytes({'a', 0, 'b'})), "a") << "no NUL, odd last byte";
    // Windows-1252: the euro sign is 0x80, a byte the code page leaves out
    // stands for itself, a character outside it is one '?'.
    EXPECT_EQ(AnsiTextBlock(QString::fromUtf16(u"\u20AC\u00FC\u0081\u4E2D\U0001F600")),
              Bytes({0x80, 0xFC, 0x81, '?', '?', 0}));
    // 0x80 reads as the euro sign and 0x9F as U+0178. The unassigned 0x81 reads as U+0081, so such
    // bytes survive a round trip.
    EXPECT_EQ(AnsiTextOfBlock(Bytes({0x80, 0x9F, 0x81, 'z'})), QString::fromUtf16(u"\u20AC\u0178\u0081z"));
    // ANSI reading also stops at the first NUL.
    EXPECT_EQ(AnsiTextOfBlock(Bytes({'x', 0, 'y'})), "x");
}

TEST(ActiveX, DropFilesBlocksGiveTheirNamesWithinTheBlock)
{
    // The length is given because the literal holds NULs. Each name ends in a NUL, and a further
    // NUL ends the list.
    const QByteArray AnsiNames = QByteArray("a.txt\0b.txt\0\0", 13);
    // Each wide name ends in a two-byte NUL. The last one is followed by four zero bytes: its own
    // terminator and the list's.
    const QByteArray WideNames = Utf16(u"a.txt") + QByteArray(2, '\0') + Utf16(u"b.txt") + QByteArray(4, '\0');
    const QStringList Both{"a.txt", "b.txt"};
    struct TCase {
        const char* Name;
        QByteArray Block;
        QStringList Expected;
    };
    // The ANSI block at 0x14 is 20 + 13 = 33 bytes, so writing 0x7F into byte 0 points past its
    // end and no names come back. Twelve bytes do not hold the 20-byte header. The last case reads
    // back what DropFilesBlock writes.
    const TCase Cases[] = {
        {"ANSI at 0x14", HandMadeDropFiles(0x14, false, AnsiNames), Both},
        {"low bit of the offset set", HandMadeDropFiles(0x15, false, AnsiNames), Both},
        {"wide", HandMadeDropFiles(0x14, true, WideNames), Both},
        {"later offset", HandMadeDropFiles(0x18, false, AnsiNames), Both},
        {"last name without NUL", HandMadeDropFiles(0x14, false, QByteArray("a.txt\0b.t", 9)), {"a.txt", "b.t"}},
        {"offset beyond the block", HandMadeDropFiles(0x14, false, AnsiNames).replace(0, 1, "\x7F"), {}},
        {"shorter than its header", QByteArray(12, '\0'), {}},
        {"as written", DropFilesBlock(Both), Both},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(DropFilesOfBlock(C.Block), C.Expected) << C.Name;
}

TEST(ActiveX, MimeDataGivesEveryFormatOfTheTable)
{
    QMimeData Mime;
    Mime.setText(QString::fromUtf16(u"x\u20AC"));
    Mime.setData("text/rtf", "{\\rtf1 x}");
    Mime.setUrls({QUrl::fromLocalFile("/tmp/a b.txt"), QUrl("http://127.0.0.1/x?q=1"), QUrl::fromLocalFile("/c")});
    Mime.setData("application/x-exstringgrid-cells", Bytes({3, 0, 0, 0, 0, 0, 0, 0, 'a', 'b', 'c'}));
    Mime.setData("application/x-grid-column", Bytes({7, 0, 0, 0}));

    // Because the whole vector is compared, the order is fixed as well as the set. The Unicode
    // text comes before the ANSI text, and the URL format sits beside CF_HDROP.
    const std::vector<UINT> Expected{CF_UNICODETEXT, CF_TEXT, Id("Rich Text Format"), CF_HDROP,
                                     Id("UniformResourceLocator"), Id("TExStringGrid Cells"), Id("Grid Column")};
    EXPECT_EQ(ClipFormatsOfMimeData(Mime), Expected);
    EXPECT_EQ(UnicodeTextOfBlock(ClipBlockFromMimeData(Mime, CF_UNICODETEXT)), QString::fromUtf16(u"x\u20AC"));
    // The euro sign becomes 0x80, then a NUL ends the text.
    EXPECT_EQ(ClipBlockFromMimeData(Mime, CF_TEXT), Bytes({'x', 0x80, 0}));
    // A NUL is appended to the RTF, giving 10 bytes.
    EXPECT_EQ(ClipBlockFromMimeData(Mime, Id("Rich Text Format")), QByteArray("{\\rtf1 x}\0", 10));
    // CF_HDROP holds only the local-file URLs, with the space in "a b.txt" kept as it is. The http
    // URL is left out.
    EXPECT_EQ(DropFilesOfBlock(ClipBlockFromMimeData(Mime, CF_HDROP)), QStringList({"/tmp/a b.txt", "/c"}));
    // The non-file URL is carried as ANSI text in the URL format.
    EXPECT_EQ(AnsiTextOfBlock(ClipBlockFromMimeData(Mime, Id("UniformResourceLocator"))), "http://127.0.0.1/x?q=1");
    // Grid bytes pass through unchanged, with no NUL added as there is for RTF.
    EXPECT_EQ(ClipBlockFromMimeData(Mime, Id("Grid Column")), Bytes({7, 0, 0, 0}));
    // A format the data does not hold gives a null array rather than an empty one.
    EXPECT_TRUE(ClipBlockFromMimeData(Mime, Id("ActiveX Unknown")).isNull());

    QMimeData Plain;
    Plain.setData("application/x-grid-column", QByteArray());
    EXPECT_EQ(ClipFormatsOfMimeData(Plain), std::vector<UINT>{Id("Grid Column")}) << "an empty block is a block";

    QMimeData Files;
    Files.setUrls({QUrl::fromLocalFile("/a.txt")});
    EXPECT_EQ(ClipFormatsOfMimeData(Files), std::vector<UINT>{CF_HDROP}) << "dropped files are no text";
}

TEST(ActiveX, BlocksGoBackIntoMimeDataAsTheyCame)
{
    QMimeData Source;
    Source.setText("plain");
    Source.setData("text/rtf", "{\\rtf1 y}");
    Source.setUrls({QUrl::fromLocalFile("/a.txt"), QUrl("http://127.0.0.1/")});
    Source.setData("application/x-exstringgrid-cells", Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0}));

    // Goes from QMimeData to an IDataObject and back into a new QMimeData, owned here.
    const std::unique_ptr<QMimeData> Back = MimeDataOfDataObject(DataObjectOfMimeData(Source).get());
    EXPECT_EQ(Back->text(), "plain");
    EXPECT_EQ(Back->data("text/rtf"), "{\\rtf1 y}");
    // Both URLs come back, the file and the http one, so CF_HDROP and the URL format are merged
    // into one list again.
    EXPECT_EQ(Back->urls(), Source.urls());
    EXPECT_EQ(Back->data("application/x-exstringgrid-cells"), Source.data("application/x-exstringgrid-cells"));
    // A format the source lacked is not made up on the way back.
    EXPECT_FALSE(Back->hasFormat("application/x-grid-column"));

    // An ANSI text does not take the place of the Unicode one.
    QMimeData Mime;
    PutClipBlockIntoMimeData(Mime, CF_UNICODETEXT, UnicodeTextBlock("wide"));
    PutClipBlockIntoMimeData(Mime, CF_TEXT, AnsiTextBlock("ansi"));
    EXPECT_EQ(Mime.text(), "wide");
    // The unknown registered format is dropped, leaving only the text.
    PutClipBlockIntoMimeData(Mime, Id("ActiveX Unknown"), "x");
    EXPECT_EQ(Mime.formats(), QStringList({"text/plain"}));
}

TEST(ActiveX, ABlockDataObjectAnswersOnlyItsFormatsInAGlobalBlock)
{
    TInterfacePtr<IDataObject> Data = DataObjectOfBlocks({{CF_TEXT, "a\0"}, {Id("Grid Column"), Bytes({2, 0, 0, 0})}});
    // Only the formats given at creation answer; any other gets DV_E_FORMATETC.
    EXPECT_EQ(Data->QueryGetData(FORMATETC{CF_TEXT}), S_OK);
    EXPECT_EQ(Data->QueryGetData(FORMATETC{CF_UNICODETEXT}), DV_E_FORMATETC);
    FORMATETC Icon{CF_TEXT};
    // With dwAspect set to 4, the same cfFormat is refused, so the aspect is part of the match.
    Icon.dwAspect = 4;
    EXPECT_EQ(Data->QueryGetData(Icon), DV_E_FORMATETC);

    STGMEDIUM Medium;
    // The bytes come back in an HGLOBAL medium, which the caller must release.
    ASSERT_EQ(Data->GetData(FORMATETC{CLIPFORMAT(Id("Grid Column"))}, Medium), S_OK);
    EXPECT_EQ(Medium.tymed, DWORD(TYMED_HGLOBAL));
    EXPECT_EQ(GlobalBlockBytes(Medium.hGlobal), Bytes({2, 0, 0, 0}));
    ReleaseStgMedium(Medium);
    // ReleaseStgMedium clears the handle it freed.
    EXPECT_EQ(Medium.hGlobal, nullptr);

    TInterfacePtr<IEnumFORMATETC> Enum;
    EXPECT_EQ(Data->EnumFormatEtc(DATADIR_SET, Enum), E_NOTIMPL);
    ASSERT_EQ(Data->EnumFormatEtc(DATADIR_GET, Enum), S_OK);
    FORMATETC Got[3];
    ULONG Fetched = 0;
    // Three are asked for but only two exist, so Next answers S_FALSE with Fetched at 2. The
    // formats follow the order they were given in.
    EXPECT_EQ(Enum->Next(3, Got, &Fetched), S_FALSE);
    EXPECT_EQ(Fetched, 2u);
    EXPECT_EQ(Got[1].cfFormat, Id("Grid Column"));

    // What a data object does not do itself.
    FORMATETC Out;
    // A non-null ptd shows that GetCanonicalFormatEtc clears it even while answering E_NOTIMPL.
    Out.ptd = reinterpret_cast<DVTARGETDEVICE*>(&Out);
    EXPECT_EQ(Data->GetCanonicalFormatEtc(FORMATETC{CF_TEXT}, Out), E_NOTIMPL);
    EXPECT_EQ(Out.ptd, nullptr);
    EXPECT_EQ(Data->GetDataHere(FORMATETC{CF_TEXT}, Medium), DV_E_FORMATETC);
    EXPECT_EQ(Data->SetData(FORMATETC{CF_TEXT}, Medium, false), DV_E_FORMATETC);
    DWORD Connection = 0;
    EXPECT_EQ(Data->DAdvise(FORMATETC{CF_TEXT}, 0, nullptr, Connection), OLE_E_ADVISENOTSUPPORTED);
    EXPECT_EQ(Data->DUnadvise(0), OLE_E_ADVISENOTSUPPORTED);
    TInterfacePtr<IInterface> Advise;
    EXPECT_EQ(Data->EnumDAdvise(Advise), OLE_E_ADVISENOTSUPPORTED);
}

TEST(ActiveX, AnInterfaceGoesWithItsLastReference)
{
    // The flag is set in the destructor, so the test sees the moment the object is deleted.
    struct TCounted : TInterfacedObject {
        bool* Gone;
        explicit TCounted(bool* G) : Gone(G) {}
        ~TCounted() override { *Gone = true; }
    };
    bool Gone = false;
    {
        TInterfacePtr<TCounted> A(new TCounted(&Gone));
        // Copying into an IInterface pointer takes a second reference.
        TInterfacePtr<IInterface> B = A;
        EXPECT_EQ(A->RefCount(), 2);
        // B still holds a reference, so the object lives on until B goes out of scope.
        A.reset();
        EXPECT_FALSE(Gone);
    }
    EXPECT_TRUE(Gone);
}

// ---------------------------------------------------------------- drops through Qt

namespace {

// Records the calls of a drop target; answers with Answer.
class TRecordingTarget : public TInterfacedObject, public IDropTarget {
public:
    // Call names in order, including "leave".
    std::vector<std::string> Calls;
    // Filled only by enter, over and drop, so after a leave this list is one entry shorter than
    // Calls.
    std::vector<DWORD> KeyStates;
    // The effect Qt offered, stored before the target overwrites it with Answer.
    std::vector<DWORD> OfferedEffects;
    TPoint LastPt;
    String DroppedText;
    DWORD Answer = DROPEFFECT_COPY;
    // Runs after a drop is recorded, so a test can act from inside the handler.
    std::function<void()> OnDrop;

    HRESULT DragEnter(IDataObject* DataObj, DWORD KeyState, TPoint Pt, DWORD& Effect) override
    {
        return Record("enter", DataObj, KeyState, Pt, Effect);
    }
    HRESULT DragOver(DWORD KeyState, TPoint Pt, DWORD& Effect) override
    {
        return Record("over", nullptr, KeyState, Pt, Effect);
    }
    HRESULT DragLeave() override
    {
        Calls.push_back("leave");
        return S_OK;
    }
    HRESULT Drop(IDataObject* DataObj, DWORD KeyState, TPoint Pt, DWORD& Effect) override
    {
        // Record's result is ignored: Drop answers S_OK whatever Answer is.
        Record("drop", DataObj, KeyState, Pt, Effect);
        if (OnDrop)
            OnDrop();
        return S_OK;
    }

private:
    HRESULT Record(const char* Call, IDataObject* DataObj, DWORD KeyState, TPoint Pt, DWORD& Effect)
    {
        Calls.push_back(Call);
        KeyStates.push_back(KeyState);
        OfferedEffects.push_back(Effect);
        LastPt = Pt;
        // DragOver passes no data object, so text is read only on enter and drop.
        if (DataObj) {
            STGMEDIUM M;
            // DroppedText changes only when CF_UNICODETEXT is given.
            if (DataObj->GetData(FORMATETC{CF_UNICODETEXT}, M) == S_OK)
                DroppedText = UnicodeTextOfBlock(GlobalBlockBytes(M.hGlobal));
            ReleaseStgMedium(M);
        }
        // Every recorded call answers with Answer; that is how the tests steer acceptance.
        Effect = Answer;
        return S_OK;
    }
};

struct DropWindow {
    // Form is declared first so it exists when Box is built with it as owner.
    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TCustomControl* Box = new TCustomControl(Form.get());
    TInterfacePtr<TRecordingTarget> Target{new TRecordingTarget};
    QMimeData Mime;

    DropWindow()
    {
        Form->SetBounds(0, 0, 200, 120);
        Box->SetParent(Form.get());
        Box->SetBounds(10, 10, 80, 60);
        Form->Show();
        Mime.setText("dropped");
    }

    struct TAnswer {
        bool Accepted;
        Qt::DropAction Action;
    };

    // One template serves enter, move and drop events, since they share this constructor. Copy and
    // move are always offered with the left button down. The answer is read after the event has
    // been sent, once the handlers have run.
    template <class E>
    TAnswer Send(QWidget* W, QPoint Pos, Qt::KeyboardModifiers Mods = Qt::NoModifier)
    {
        E Event(Pos, Qt::CopyAction | Qt::MoveAction, &Mime, Qt::LeftButton, Mods);
        QApplication::sendEvent(W, &Event);
        return TAnswer{Event.isAccepted(), Event.dropAction()};
    }
};

} // namespace

TEST(ActiveX, QtDragEventsReachTheRegisteredTarget)
{
    DropWindow W;
    QWidget* H = W.Box->Handle();
    // Registering turns on the widget's acceptDrops. A second registration is refused.
    ASSERT_EQ(RegisterDragDrop(H, W.Target.get()), S_OK);
    EXPECT_TRUE(H->acceptDrops());
    EXPECT_EQ(RegisterDragDrop(H, W.Target.get()), DRAGDROP_E_ALREADYREGISTERED);

    // Control plus the left button reach the target as MK_LBUTTON | MK_CONTROL. The default COPY
    // answer makes Qt accept with CopyAction.
    const auto Enter = W.Send<QDragEnterEvent>(H, QPoint(5, 6), Qt::ControlModifier);
    EXPECT_TRUE(Enter.Accepted);
    EXPECT_EQ(Enter.Action, Qt::CopyAction);
    W.Target->Answer = DROPEFFECT_NONE;
    // A DROPEFFECT_NONE answer leaves the move event unaccepted.
    EXPECT_FALSE(W.Send<QDragMoveEvent>(H, QPoint(7, 8)).Accepted);
    QDragLeaveEvent Leave;
    QApplication::sendEvent(H, &Leave);
    W.Target->Answer = DROPEFFECT_MOVE;
    W.Send<QDragEnterEvent>(H, QPoint(5, 6));
    const auto Dropped = W.Send<QDropEvent>(H, QPoint(9, 10));
    EXPECT_TRUE(Dropped.Accepted);
    // A DROPEFFECT_MOVE answer becomes Qt's MoveAction.
    EXPECT_EQ(Dropped.Action, Qt::MoveAction);

    EXPECT_EQ(W.Target->Calls, (std::vector<std::string>{"enter", "over", "leave", "enter", "drop"}));
    // Five calls but four key states, because leave carries none.
    EXPECT_EQ(W.Target->KeyStates, (std::vector<DWORD>{MK_LBUTTON | MK_CONTROL, MK_LBUTTON, MK_LBUTTON, MK_LBUTTON}));
    EXPECT_EQ(W.Target->OfferedEffects[0], DWORD(DROPEFFECT_COPY | DROPEFFECT_MOVE));
    // The widget-local point (9, 10) reaches the target in screen coordinates.
    EXPECT_EQ(W.Target->LastPt, W.Box->ClientToScreen(TPoint(9, 10)));
    EXPECT_EQ(W.Target->DroppedText, "dropped");

    ASSERT_EQ(RevokeDragDrop(H), S_OK);
    // Revoking turns acceptDrops off again, and later events reach no target.
    EXPECT_FALSE(H->acceptDrops());
    W.Send<QDragEnterEvent>(H, QPoint(5, 6));
    W.Send<QDropEvent>(H, QPoint(9, 10));
    EXPECT_EQ(W.Target->Calls.size(), 5u) << "a revoked window's drops reach no target";
    EXPECT_EQ(RevokeDragDrop(H), DRAGDROP_E_NOTREGISTERED);
    EXPECT_EQ(RegisterDragDrop(nullptr, W.Target.get()), DRAGDROP_E_INVALIDHWND);
    EXPECT_EQ(RegisterDragDrop(H, nullptr), E_INVALIDARG);
}

// The target is registered on the grid's handle, but the events go to its client widget. The point
// the target gets is the client widget's point mapped to the screen, not one taken from the
// bordered frame.
TEST(ActiveX, AGridTakesDropsOnItsClientAreaAtTheirScreenPoint)
{
    DropWindow W;
    auto* Grid = new TStringGrid(W.Form.get());
    Grid->SetParent(W.Form.get());
    Grid->SetBounds(100, 10, 90, 90);
    Grid->SetBorderStyle(bsSingle);
    ASSERT_EQ(RegisterDragDrop(Grid->Handle(), W.Target.get()), S_OK);
    W.Send<QDragEnterEvent>(Grid->ClientWidget(), QPoint(1, 1));
    W.Send<QDropEvent>(Grid->ClientWidget(), QPoint(3, 4));
    ASSERT_EQ(W.Target->Calls, (std::vector<std::string>{"enter", "drop"}));
    const QPoint Expected = Grid->ClientWidget()->mapToGlobal(QPoint(3, 4));
    EXPECT_EQ(W.Target->LastPt, TPoint(Expected.x(), Expected.y()));
}

TEST(ActiveX, AControlFreedByItsDropHandlerTakesTheDropSafely)
{
    DropWindow W;
    ASSERT_EQ(RegisterDragDrop(W.Box->Handle(), W.Target.get()), S_OK);
    // The target frees its own control in the middle of the drop.
    W.Target->OnDrop = [&] { delete W.Box; };
    W.Send<QDragEnterEvent>(W.Box->Handle(), QPoint(1, 1));
    const auto Dropped = W.Send<QDropEvent>(W.Box->Handle(), QPoint(1, 1));
    EXPECT_TRUE(Dropped.Accepted);
    // Runs the deferred deletions, so whatever the control's deletion put off is done before the
    // count is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(W.Target->RefCount(), 1) << "the window's reference went with it";
}

TEST(ActiveX, DoDragDropRunsTheDragLoopInPlace)
{
    TInterfacePtr<IDataObject> Data = DataObjectOfBlocks({});
    struct TSource : TInterfacedObject, IDropSource {
        // The stub loop never calls these; it only checks that the source pointer arrives.
        HRESULT QueryContinueDrag(bool, DWORD) override { return DRAGDROP_S_DROP; }
        HRESULT GiveFeedback(DWORD) override { return S_OK; }
    };
    TInterfacePtr<IDropSource> Source(new TSource);
    DWORD Seen = 0;
    // The hook takes the place of the drag loop. DoDragDrop hands it the object, the source and
    // the allowed effects, and returns its result and effect.
    SetDragLoop([&](IDataObject* D, IDropSource* S, DWORD OkEffects, DWORD& Effect) {
        EXPECT_EQ(D, Data.get());
        EXPECT_EQ(S, Source.get());
        Seen = OkEffects;
        Effect = DROPEFFECT_MOVE;
        return DRAGDROP_S_DROP;
    });
    DWORD Effect = 0;
    EXPECT_EQ(DoDragDrop(Data.get(), Source.get(), DROPEFFECT_COPY | DROPEFFECT_MOVE, Effect), DRAGDROP_S_DROP);
    EXPECT_EQ(Seen, DWORD(DROPEFFECT_COPY | DROPEFFECT_MOVE));
    EXPECT_EQ(Effect, DWORD(DROPEFFECT_MOVE));
    // A null data object is refused with E_INVALIDARG and the effect set to NONE.
    EXPECT_EQ(DoDragDrop(nullptr, Source.get(), DROPEFFECT_COPY, Effect), E_INVALIDARG);
    EXPECT_EQ(Effect, DWORD(DROPEFFECT_NONE));
    // Clears the hook so the stub does not outlive this test.
    SetDragLoop(nullptr);
}
