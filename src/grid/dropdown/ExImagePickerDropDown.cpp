/*
 * The image picker drop-down. It keeps a collection of image items, each with a caption, an
 * image-list index and its own picture, and draws the chosen item's image centred in the edit
 * area. When the pop-up opens, the items are copied into an image-type item selector. Keys, wheel
 * steps and sizing go through the list-picker base, and SetItemIndex reports a change through
 * Change and then OnSelect. Closing an open pop-up with cancel puts the earlier item index back.
 */
#include "grid/dropdown/ExImagePickerDropDown.h"

#include "rtl/ImgList.h"

// ---------------------------------------------------------------- items

TImageItem::TImageItem(TCollection* ACollection)
    : TCollectionItem(ACollection), FImage(std::make_unique<TPicture>())
{
}

TImageItem::~TImageItem() = default;

void TImageItem::Assign(TPersistent* Source)
{
    // Another image item is copied through the setters, the picture through SetImage. Any other
    // source goes to the collection-item base.
    auto* S = dynamic_cast<TImageItem*>(Source);
    if (!S) {
        TCollectionItem::Assign(Source);
        return;
    }
    SetCaption(S->Caption());
    SetImageIndex(S->ImageIndex());
    SetImage(S->Image());
    SetEnabled(S->Enabled());
    SetHint(S->Hint());
}

void TImageItem::SetCaption(const String& Value)
{
    StoreAndReportChange<TImageItems>(this, FCaption, Value);
}

void TImageItem::SetImageIndex(Integer Value)
{
    StoreAndReportChange<TImageItems>(this, FImageIndex, Value);
}

// ---------------------------------------------------------------- the picker

TExImagePickerDropDown::TExImagePickerDropDown(TComponent* AOwner)
    : TExListPickerDropDown(AOwner), FItems(std::make_unique<TImageItems>(this))
{
    // Item edits raise OnChange, but this handler does nothing, so editing an item neither
    // repaints nor rearranges the picker.
    FItems->OnChange = [](TObject*) {};
}

TExImagePickerDropDown::~TExImagePickerDropDown() = default;

void TExImagePickerDropDown::AfterConstruction()
{
    TExListPickerDropDown::AfterConstruction();
    // Set after the base finishes its own construction step, so this is the value left in place.
    SetAutoSize(false);
}

void TExImagePickerDropDown::AddImagesFromImageList()
{
    if (!Images())
        return;
    // Appends items with image indexes 0 to Count - 1, with no caption or picture, so each one
    // draws its image-list image.
    for (Integer I = 0; I < Images()->Count(); ++I)
        FItems->Add()->SetImageIndex(I);
}

void TExImagePickerDropDown::AddImagesFromFolder(const String& AFolder, bool SetImageCaption)
{
    const String Folder = ExtractFilePath(AFolder);
    TSearchRec SR;
    // FindFirst and FindNext return 0 while entries remain. Each entry becomes an item, even one
    // whose picture fails to load or is a link that is never read.
    for (Integer Found = FindFirst(AFolder, faAnyFile, SR); Found == 0; Found = FindNext(SR)) {
        TImageItem* Item = FItems->Add();
        // A link may lead out of the folder: its picture is not read.
        if (!(SR.Attr & faSymLink)) {
            try {
                // The folder part of the pattern plus the entry name gives the path of the file.
                Item->Image()->LoadFromFile(Folder + SR.Name);
            } catch (const std::exception&) {
                Item->Image()->SetGraphic(nullptr);
            }
        }
        if (SetImageCaption)
            Item->FCaption = SR.Name;
    }
    FindClose(SR);
}

void TExImagePickerDropDown::SetItemIndex(Integer Value)
{
    // Values below the item count are stored as given, so -1 clears the choice. With 3 items, 3 or
    // more is ignored.
    if (Value == FItemIndex || Value >= FItems->Count())
        return;
    FItemIndex = Value;
    Invalidate();
    Change();
    if (OnSelect)
        OnSelect(this);
}

Integer TExImagePickerDropDown::GetImageIndex() const
{
    // Only the chosen item is read; any negative index gives -1.
    return FItemIndex >= 0 ? FItems->Items(FItemIndex)->ImageIndex() : -1;
}

void TExImagePickerDropDown::SetImageIndex(Integer Value)
{
    // A linear search where the first item with that image index wins; no match calls
    // SetItemIndex(-1), clearing the choice.
    for (Integer I = 0; I < FItems->Count(); ++I)
        if (FItems->Items(I)->ImageIndex() == Value) {
            SetItemIndex(I);
            return;
        }
    SetItemIndex(-1);
}

// ---------------------------------------------------------------- the pop-up

void TExImagePickerDropDown::CreateDropDownForm()
{
    TExListPickerDropDown::CreateDropDownForm();
    // The base creates the form first, so the image selector has a form to go into.
    CreateItemSelector(stImage);
}

void TExImagePickerDropDown::DoBeforeDropDown()
{
    TExListPickerDropDown::DoBeforeDropDown();
    PrepareListForDropDown();
}

void TExImagePickerDropDown::FillSelectorItems(TSelectorItems* Items)
{
    for (Integer I = 0; I < FItems->Count(); ++I) {
        TImageItem* Source = FItems->Items(I);
        TSelectorItem* Item = Items->Add();
        Item->SetCaption(Source->Caption());
        Item->SetImage(Source->Image());
        Item->SetImageIndex(Source->ImageIndex());
        Item->SetHint(Source->Hint());
    }
}

void TExImagePickerDropDown::UpdateDropDownSize()
{
    UpdateListDropDownSize();
}

void TExImagePickerDropDown::DoHideDropDown(bool Cancel)
{
    // A cancel while closed changes nothing.
    const bool WasOpen = DropDownForm() && DropDownForm()->Visible();
    // Visibility is read before the base call, so the restore only happens when a cancel actually
    // closed an open pop-up.
    TExListPickerDropDown::DoHideDropDown(Cancel);
    if (Cancel && WasOpen && FItemSelector)
        RestoreOldItemIndex();
}

// ---------------------------------------------------------------- keys and wheel

void TExImagePickerDropDown::WMKeyDown(TWMKey& Message)
{
    const Word Key = Message.CharCode;
    // ChooseHotItem runs before the base handles Return, and its result tells ListKeyDown whether
    // Return has already picked the hot item.
    const bool HotChosen = Key == VK_RETURN && ChooseHotItem();
    TExListPickerDropDown::WMKeyDown(Message);
    ListKeyDown(Key, HotChosen);
}

void TExImagePickerDropDown::SelectNext()
{
    ListWheelStep(true);
}

void TExImagePickerDropDown::SelectPrevious()
{
    ListWheelStep(false);
}

// ---------------------------------------------------------------- painting

void TExImagePickerDropDown::PaintOver(TCanvas* Canvas)
{
    TExListPickerDropDown::PaintOver(Canvas);
    DrawSelectedImage(Canvas);
}

void TExImagePickerDropDown::DrawSelectedImage(TCanvas* Canvas)
{
    // OnDrawSelectedImage, when set, replaces the default drawing entirely.
    const TRect R = GetEditRect();
    if (OnDrawSelectedImage) {
        OnDrawSelectedImage(this, Canvas, R);
        return;
    }
    if (FItemIndex < 0)
        return;
    TImageItem* Item = FItems->Items(FItemIndex);
    TGraphic* Graphic = Item->Image()->Graphic();
    // The item's own picture is preferred over its image-list image. Both are centred: a 16x16
    // image in a 100x20 rect is drawn at Left + 42, Top + 2.
    if (Graphic && !Graphic->Empty()) {
        const Integer W = Graphic->Width(), H = Graphic->Height();
        const Integer X = R.Left + (R.Width() - W) / 2, Y = R.Top + (R.Height() - H) / 2;
        Canvas->Draw(X, Y, Graphic);
    } else if (Images() && Item->ImageIndex() >= 0) {
        const Integer X = R.Left + (R.Width() - Images()->Width()) / 2;
        const Integer Y = R.Top + (R.Height() - Images()->Height()) / 2;
        Images()->Draw(Canvas, X, Y, Item->ImageIndex(), true);
    }
}
