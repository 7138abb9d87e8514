// The examples of the dropdown-gallery demo driven as a user tries them by
// hand: keys to the widget with the focus, clicks on a shown window.
#include "dropdown-gallery/Gallery.h"

#include "common/ShowForm.h"
#include "grid/control/ExGridEditTestSupport.h"
#include "grid/dropdown/ExTimePickerDropDown.h"

#include <QLineEdit>

#include <vector>

namespace dropdown_gallery_test {

class DropDownGalleryTest : public ::testing::Test {
protected:
    DropDownGalleryTest()
    {
        G.Form = Form.get();
        AddTimeExamples(G);
        Grid = AddGridEditorsExample(G);
        Form->SetClientWidth(G.Width());
        Form->SetClientHeight(G.Height());
        ShowWithFocus(Form.get(), Grid);
    }

    std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
    TGallery G;
    TExStringGrid* Grid = nullptr;
};

// The "Time picker" holding 10:25:40, a click at each place of its text,
// a time typed and Enter. A time typed field by field from among the hour
// digits is taken as typed, the fields it leaves out 0; from elsewhere it
// is refused and 10:25:40 kept ("23:59:59" typed between the hour digits
// gave 12:35:59, the digits spread over the fields from the caret on).
// Digits alone are typed over the text from the caret, or refused when
// they began inside a field and ran on past it, or past the last field
// ("0815" gave 10:25:08 from the seconds).
TEST_F(DropDownGalleryTest, AWholeTimeTypedFromAnyPlaceIsTakenAsTypedOrRefused)
{
    auto* Picker = static_cast<TExTimePickerDropDown*>(G.Examples.at(QStringLiteral("timepicker")));
    QLineEdit* Edit = Picker->LineEdit();
    const TDateTime Old = EncodeTime(10, 25, 40, 0);
    // Typed at the caret a click at Place gives; Enter.
    const auto TypeAt = [&](Integer Place, const char* Typed) {
        Picker->SetTime(Old);
        Edit->setCursorPosition(Place);
        const QPoint At = Edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        Edit->setCursorPosition(Place == 0 ? 8 : 0);
        QTest::mouseClick(Edit, Qt::LeftButton, {}, At);
        QApplication::processEvents();
        EXPECT_TRUE(Picker->Focused());
        const Integer Caret = Edit->cursorPosition();
        QTest::keyClicks(Edit, QString::fromLatin1(Typed));
        KeyToFocus(Qt::Key_Return);
        EXPECT_EQ(Picker->RawText(), Picker->FormatTimeText(Picker->Time()));
        return Caret;
    };
    const auto Text = [](TDateTime T) { return FormatDateTime(QStringLiteral("hh:nn:ss"), T); };
    const std::pair<const char*, TDateTime> Whole[] = {{"23:59:59", EncodeTime(23, 59, 59, 0)},
                                                       {"7:5:9", EncodeTime(7, 5, 9, 0)},
                                                       {"12:30", EncodeTime(12, 30, 0, 0)},
                                                       {"00:00:01", EncodeTime(0, 0, 1, 0)},
                                                       {"25:00:00", Old},
                                                       {"1:2:3:4", Old}};
    for (const auto& [Typed, Stored] : Whole)
        for (Integer Place = 0; Place <= 8; ++Place) {
            SCOPED_TRACE(std::string(Typed) + " at " + std::to_string(Place));
            const Integer Caret = TypeAt(Place, Typed);
            EXPECT_EQ(Text(Picker->Time()), Text(Caret <= 1 ? Stored : Old)) << "caret " << Caret;
        }
    const struct {
        const char* Typed;
        Integer Place;
        TDateTime Stored;
    } Digits[] = {{"0815", 1, Old},
                  {"0815", 6, Old},
                  {"235959", 3, Old},
                  {"235959", 0, EncodeTime(23, 59, 59, 0)},
                  {"1", 4, EncodeTime(10, 21, 40, 0)},
                  {"9", 1, EncodeTime(19, 25, 40, 0)},
                  {"30", 3, EncodeTime(10, 30, 40, 0)}};
    for (const auto& D : Digits) {
        SCOPED_TRACE(std::string(D.Typed) + " at " + std::to_string(D.Place));
        EXPECT_EQ(TypeAt(D.Place, D.Typed), D.Place);
        EXPECT_EQ(Text(Picker->Time()), Text(D.Stored));
    }
}

} // namespace dropdown_gallery_test
