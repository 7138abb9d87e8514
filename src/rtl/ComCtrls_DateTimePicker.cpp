// The date-time picker over Qt's date-time edit.
#include "rtl/ComCtrls.h"

#include "rtl/ControlBridge.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace {

// Text as a quoted literal of a Qt format ('' stands for a quote).
String QtLiteral(const String& Text)
{
    String Quoted = Text;
    Quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + Quoted + QLatin1Char('\'');
}

qsizetype RunLength(const String& S, qsizetype From)
{
    qsizetype N = 1;
    while (From + N < S.size() && S[From + N] == S[From])
        ++N;
    return N;
}

// The text of a quoted part starting at From (a quote); From moves past it.
String QuotedPart(const String& S, qsizetype& From)
{
    String Text;
    qsizetype I = From + 1;
    while (I < S.size()) {
        if (S[I] == u'\'') {
            if (I + 1 < S.size() && S[I + 1] == u'\'') {
                Text += QLatin1Char('\'');
                I += 2;
                continue;
            }
            ++I;
            break;
        }
        Text += S[I++];
    }
    From = I;
    return Text;
}

QDateTime ToQDateTime(TDateTime Value)
{
    TSystemTime ST;
    DateTimeToSystemTime(Value, ST);
    return QDateTime(QDate(ST.wYear, ST.wMonth, ST.wDay),
                     QTime(ST.wHour, ST.wMinute, ST.wSecond, ST.wMilliseconds), Qt::UTC);
}

TDateTime FromQDateTime(const QDateTime& Value)
{
    TSystemTime ST;
    ST.wYear = Word(Value.date().year());
    ST.wMonth = Word(Value.date().month());
    ST.wDay = Word(Value.date().day());
    ST.wHour = Word(Value.time().hour());
    ST.wMinute = Word(Value.time().minute());
    ST.wSecond = Word(Value.time().second());
    ST.wMilliseconds = Word(Value.time().msec());
    return SystemTimeToDateTime(ST);
}

} // namespace

String PickerFormatToQt(const String& Format)
{
    String Out;
    qsizetype I = 0;
    while (I < Format.size()) {
        const QChar C = Format[I];
        if (C == u'\'') {
            Out += QtLiteral(QuotedPart(Format, I));
            continue;
        }
        const qsizetype N = RunLength(Format, I);
        switch (C.unicode()) {
        case u'd': case u'M': Out += String(std::min<qsizetype>(N, 4), C); break;
        case u'y': Out += N <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"); break;
        case u'h': case u'H': case u'm': case u's': Out += String(std::min<qsizetype>(N, 2), C); break;
        case u't': Out += QStringLiteral("AP"); break;
        default: Out += C.isLetter() ? QtLiteral(String(N, C)) : String(N, C); break;
        }
        I += N;
    }
    return Out;
}

namespace {

// The AM/PM token of a framework pattern at From (its length, 0 for none).
qsizetype AmPmTokenAt(const String& Pattern, qsizetype From)
{
    for (const char* Token : {"am/pm", "ampm", "a/p"}) {
        const QLatin1String T(Token);
        if (Pattern.mid(From, T.size()).compare(T, Qt::CaseInsensitive) == 0)
            return T.size();
    }
    return 0;
}

} // namespace

String PatternToPickerFormat(const String& Pattern, const TFormatSettings& Settings)
{
    bool Twelve = false;
    for (qsizetype I = 0; I < Pattern.size() && !Twelve; ++I)
        Twelve = AmPmTokenAt(Pattern, I) > 0;
    String Out;
    QChar LastField;
    qsizetype I = 0;
    while (I < Pattern.size()) {
        const QChar C = Pattern[I];
        if (C == u'\'' || C == u'"') {
            const qsizetype End = Pattern.indexOf(C, I + 1);
            Out += QtLiteral(Pattern.mid(I + 1, End < 0 ? -1 : End - I - 1));
            I = End < 0 ? Pattern.size() : End + 1;
            continue;
        }
        if (const qsizetype Len = AmPmTokenAt(Pattern, I)) {
            Out += QStringLiteral("tt");
            I += Len;
            continue;
        }
        qsizetype N = 1;
        while (I + N < Pattern.size() && Pattern[I + N].toLower() == C.toLower())
            ++N;
        QChar Field = C.toLower();
        // "m" after an hour is the minute, as in the framework's patterns.
        if (Field == u'm' && LastField == u'h')
            Field = u'n';
        switch (Field.unicode()) {
        case u'd': Out += String(N, QLatin1Char('d')); break;
        case u'm': Out += String(N, QLatin1Char('M')); break;
        case u'y': Out += String(N, QLatin1Char('y')); break;
        case u'h': Out += String(std::min<qsizetype>(N, 2), QLatin1Char(Twelve ? 'h' : 'H')); break;
        case u'n': Out += String(std::min<qsizetype>(N, 2), QLatin1Char('m')); break;
        case u's': Out += String(std::min<qsizetype>(N, 2), QLatin1Char('s')); break;
        case u'/': Out += String(N, Settings.DateSeparator); break;
        case u':': Out += String(N, Settings.TimeSeparator); break;
        default: Out += C.isLetter() ? QtLiteral(String(N, C)) : String(N, C); break;
        }
        if (Field.isLetter())
            LastField = Field;
        I += N;
    }
    return Out;
}

// ---------------------------------------------------------------- widget

namespace {

using TSection = QDateTimeEdit::Section;

// What a field takes from the keyboard: the largest number and the most
// digits (full as TypedFieldFull says).
struct TFieldRule {
    int Limit = 0;
    int Digits = 0;
    bool FullAfter(const QString& Typed, bool SeparatorTyped = false) const
    {
        return TypedFieldFull(Typed, Limit, Digits, SeparatorTyped);
    }
};

TFieldRule FieldRule(TSection S, bool Twelve, bool LongYear)
{
    switch (S) {
    case QDateTimeEdit::DaySection: return {31, 2};
    case QDateTimeEdit::MonthSection: return {12, 2};
    case QDateTimeEdit::YearSection: return LongYear ? TFieldRule{9999, 4} : TFieldRule{99, 2};
    case QDateTimeEdit::HourSection: return {Twelve ? 12 : 23, 2};
    case QDateTimeEdit::MinuteSection: case QDateTimeEdit::SecondSection: return {59, 2};
    case QDateTimeEdit::MSecSection: return {999, 3};
    default: return {};
    }
}

bool IsDateSection(TSection S)
{
    return S == QDateTimeEdit::DaySection || S == QDateTimeEdit::MonthSection || S == QDateTimeEdit::YearSection;
}

// A key that ends a field: "/", "." or "-" (or the date separator) in a
// date field, ":" (or the time separator) in a time field.
bool IsSeparatorKey(QChar C, TSection S)
{
    if (IsDateSection(S))
        return IsDateSeparatorKey(C, FormatSettings.DateSeparator);
    return S != QDateTimeEdit::NoSection && S != QDateTimeEdit::AmPmSection &&
           (C == u':' || C == FormatSettings.TimeSeparator);
}

bool EndsEditing(int Key)
{
    return Key == Qt::Key_Return || Key == Qt::Key_Enter || Key == Qt::Key_Escape || Key == Qt::Key_Tab ||
           Key == Qt::Key_Backtab;
}

bool IsModifierKey(int Key)
{
    return Key == Qt::Key_Shift || Key == Qt::Key_Control || Key == Qt::Key_Alt || Key == Qt::Key_Meta ||
           Key == Qt::Key_AltGr;
}

// The section a run of format letters shows as a number; NoSection for
// names, AM/PM and literals.
TSection NumberSection(const QString& Token)
{
    const qsizetype N = Token.size();
    switch (Token[0].unicode()) {
    case u'd': return N <= 2 ? QDateTimeEdit::DaySection : QDateTimeEdit::NoSection;
    case u'M': return N <= 2 ? QDateTimeEdit::MonthSection : QDateTimeEdit::NoSection;
    case u'y': return N == 2 || N == 4 ? QDateTimeEdit::YearSection : QDateTimeEdit::NoSection;
    case u'h': case u'H': return N <= 2 ? QDateTimeEdit::HourSection : QDateTimeEdit::NoSection;
    case u'm': return N <= 2 ? QDateTimeEdit::MinuteSection : QDateTimeEdit::NoSection;
    case u's': return N <= 2 ? QDateTimeEdit::SecondSection : QDateTimeEdit::NoSection;
    case u'z': return N == 1 || N == 3 ? QDateTimeEdit::MSecSection : QDateTimeEdit::NoSection;
    default: return QDateTimeEdit::NoSection;
    }
}

// A Qt display format cut into runs of one letter and literal texts.
struct TFormatPiece {
    QString Text;
    bool Literal = false;
};

QList<TFormatPiece> FormatPieces(const QString& Format)
{
    QList<TFormatPiece> Pieces;
    qsizetype I = 0;
    while (I < Format.size()) {
        const QChar C = Format[I];
        if (C == u'\'') {
            Pieces.append({QuotedPart(Format, I), true});
            continue;
        }
        const bool AmPm = (C == u'A' || C == u'a') && Format.mid(I + 1, 1).compare(QLatin1String("p"),
                                                                                    Qt::CaseInsensitive) == 0;
        const qsizetype N = AmPm ? 2 : C.isLetter() ? RunLength(Format, I) : 1;
        Pieces.append({Format.mid(I, N), !C.isLetter()});
        I += N;
    }
    return Pieces;
}

} // namespace

// The date-time edit with the picker's keyboard, its check box before the
// fields and the calendar's showing and hiding told to the control. Left
// and Right move from field to field; typing follows TDateTimePicker's
// rules (ComCtrls.h): numbers typed that make no date or time with the
// other fields are shown as typed (Shown) while the value stays the last
// one that was. Once a separator was typed a field is full only at its last
// digit ("7.30" is month 30, not March); a separator after the last field
// or a digit past a full field fits no date (EndTyping false); four digits
// typed from the first field and then "-" are an ISO date where the format
// does not begin with the year.
class TPickerBridge : public TBridge<QDateTimeEdit> {
public:
    TPickerBridge()
    {
        setTimeSpec(Qt::UTC);
        QObject::connect(this, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime&) {
            // A value from elsewhere (the program, a step, the calendar)
            // ends the typing.
            if (!SettingTyped)
                ForgetTyping();
            if (auto* P = Picker())
                P->RunAsEvent([P] { P->UserChangedValue(); });
        });
    }

    TDateTimePicker* Picker() const { return static_cast<TDateTimePicker*>(Control); }
    QLineEdit* Fields() const { return lineEdit(); }

    void SetCheckBox(bool Show)
    {
        if (Show && !CheckBox) {
            CheckBox = new QCheckBox(this);
            CheckBox->setFocusPolicy(Qt::NoFocus);
            QObject::connect(CheckBox, &QCheckBox::clicked, this, [this](bool Value) {
                if (auto* P = Picker())
                    P->RunAsEvent([P, Value] { P->UserToggledCheckBox(Value); });
            });
            CheckBox->show();
        } else if (!Show && CheckBox) {
            delete CheckBox;
            CheckBox = nullptr;
        }
        PlaceFields();
    }

    void WatchCalendar()
    {
        if (QCalendarWidget* Cal = calendarPopup() ? calendarWidget() : nullptr; Cal && Cal->window() != Watched) {
            Watched = Cal->window();
            Watched->installEventFilter(this);
        }
    }

    // The fields start right of the check box.
    void PlaceFields()
    {
        if (!CheckBox)
            return;
        const QSize Box = CheckBox->sizeHint();
        CheckBox->setGeometry(3, (height() - Box.height()) / 2, Box.width(), Box.height());
        QRect G = lineEdit()->geometry();
        const int Left = CheckBox->geometry().right() + 3;
        if (G.left() < Left)
            lineEdit()->setGeometry(G.adjusted(Left - G.left(), 0, 0, 0));
    }

    void MoveField(int Step)
    {
        EndFieldTyping();
        const int Index = std::clamp(currentSectionIndex() + Step, 0, std::max(sectionCount() - 1, 0));
        setCurrentSectionIndex(Index);
        SelectSection(sectionAt(Index));
    }

    // The field being typed is ended (a year of one or two digits takes its
    // century); true when the fields show the value and the keys fitted
    // the fields.
    bool EndTyping()
    {
        EndFieldTyping();
        return Shown.empty() && !Misfit;
    }

    // The program's value: no typing stays.
    void ForgetTyping()
    {
        Typed.clear();
        FilledSection = NoSection;
        EndRun();
        Misfit = false;
        if (Shown.empty())
            return;
        Shown.clear();
        ShowFields(currentSection());
    }

    // How the date editors read a date typed or pasted here
    // (TryReadTypedDate): the fields' order, the edit's days and the
    // fields Value and ShownNumbers show.
    TTypedDateForm DateForm(const QDateTime& Value, const std::map<TSection, int>& ShownNumbers) const
    {
        TTypedDateForm Form;
        Form.Order = DateFieldOrder();
        Form.Separator = FormatSettings.DateSeparator;
        Form.First = std::floor(FromQDateTime(minimumDateTime()));
        Form.Last = FromQDateTime(maximumDateTime());
        const auto Field = [&ShownNumbers](TSection S, int Number) {
            const auto It = ShownNumbers.find(S);
            return Word(It == ShownNumbers.end() ? Number : It->second);
        };
        Form.ShownDay = Field(DaySection, Value.date().day());
        Form.ShownMonth = Field(MonthSection, Value.date().month());
        Form.ShownYear = Field(YearSection, Value.date().year());
        return Form;
    }
    TTypedDateForm DateForm() const { return DateForm(dateTime(), Shown); }

    // The keys of the run with the form they are read in; empty keys where
    // the fields are not a day, a month and a year alone.
    String TypedDateKeys(TTypedDateForm& Form) const
    {
        if (Keyed.isEmpty() || !DateOnly())
            return String();
        Form = DateForm(RunBaseValue, RunBaseShown);
        Form.FirstField = RunStart;
        return Keyed;
    }

    QCheckBox* CheckBox = nullptr;

protected:
    void keyPressEvent(QKeyEvent* E) override
    {
        const bool Plain = !(E->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        const bool AltDown = E->key() == Qt::Key_Down && E->modifiers() == Qt::AltModifier;
        const QChar Ch = E->text().size() == 1 ? E->text()[0] : QChar();
        if (IsModifierKey(E->key())) {
            QDateTimeEdit::keyPressEvent(E);
        } else if ((E->key() == Qt::Key_F4 && Plain) || AltDown) {
            DropCalendar();
        } else if (Plain && (E->key() == Qt::Key_Left || E->key() == Qt::Key_Right)) {
            FilledSection = NoSection;
            EndRun();
            MoveField(E->key() == Qt::Key_Right ? 1 : -1);
        } else if (Plain && !isReadOnly() && Ch.isDigit()) {
            TypeDigit(Ch.digitValue());
        } else if (Plain && !isReadOnly() && IsSeparatorKey(Ch, currentSection())) {
            TypeSeparator(Ch);
        } else {
            // Keys that end editing leave the typed fields for the control
            // to judge.
            if (!EndsEditing(E->key()))
                ForgetTyping();
            QDateTimeEdit::keyPressEvent(E);
        }
    }
    void focusOutEvent(QFocusEvent* E) override
    {
        EndFieldTyping();
        QDateTimeEdit::focusOutEvent(E);
    }
    void stepBy(int Steps) override
    {
        ForgetTyping();
        QDateTimeEdit::stepBy(Steps);
    }
    // Typed fields that make no value are no text the edit may read.
    QValidator::State validate(QString& Input, int& Pos) const override
    {
        return Shown.empty() ? QDateTimeEdit::validate(Input, Pos) : QValidator::Invalid;
    }
    QString textFromDateTime(const QDateTime& Value) const override
    {
        if (Shown.empty())
            return QDateTimeEdit::textFromDateTime(Value);
        QString Text;
        for (const TShownPiece& Piece : ShownPieces(Value))
            Text += Piece.Text;
        return Text;
    }
    void resizeEvent(QResizeEvent* E) override
    {
        QDateTimeEdit::resizeEvent(E);
        PlaceFields();
    }
    void changeEvent(QEvent* E) override
    {
        QDateTimeEdit::changeEvent(E);
        PlaceFields();
    }
    bool eventFilter(QObject* Object, QEvent* E) override
    {
        if (Object == Watched && (E->type() == QEvent::Show || E->type() == QEvent::Hide))
            if (auto* P = Picker()) {
                const bool Shown = E->type() == QEvent::Show;
                P->RunAsEvent([P, Shown] { P->Notify(Shown ? DTN_DROPDOWN : DTN_CLOSEUP); });
            }
        return QDateTimeEdit::eventFilter(Object, E);
    }

private:
    // As a press on the drop-down arrow at the right end does.
    void DropCalendar()
    {
        if (!calendarPopup() || isReadOnly())
            return;
        const QPointF Arrow(width() - 4, height() / 2);
        QMouseEvent Press(QEvent::MouseButtonPress, Arrow, mapToGlobal(Arrow), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QDateTimeEdit::mousePressEvent(&Press);
    }

    bool Twelve() const { return displayedSections() & AmPmSection; }
    bool LongYear() const { return displayFormat().contains(QLatin1String("yyyy")); }

    bool FieldFull(const TFieldRule& Rule, const QString& Digits) const { return Rule.FullAfter(Digits, Explicit); }

    void BeginRun()
    {
        if (!Keyed.isEmpty())
            return;
        RunStart = currentSectionIndex();
        RunBaseValue = dateTime();
        RunBaseShown = Shown;
    }

    // The keys of a run no longer read as one text (the user moved).
    void EndRun()
    {
        Keyed.clear();
        Explicit = false;
        Iso = false;
        EightDigits = false;
    }

    // Eight digits and nothing else typed from the first field of a date.
    bool IsEightDigitRun() const
    {
        return RunStart == 0 && Keyed.size() == 8 && DateFieldOrder().size() == 3 &&
               std::all_of(Keyed.begin(), Keyed.end(), [](QChar C) { return C.isDigit(); });
    }

    // The eight digits read as the date readers read them (in the fields'
    // order, else as YYYYMMDD), shown at once so that what shows is what
    // the picker holds; digits that make no date fit none.
    void TakeEightDigits()
    {
        TDateTime Read = 0;
        if (!TryEightDigitDate(Keyed, Read, DateForm(RunBaseValue, RunBaseShown))) {
            Misfit = true;
            return;
        }
        Word Y, M, D;
        DecodeDate(Read, Y, M, D);
        EightDigits = true;
        Typed.clear();
        TypedSection = NoSection;
        FilledSection = NoSection;
        Shown.clear();
        QDateTime Value = RunBaseValue;
        Value.setDate(QDate(Y, M, D));
        SettingTyped = true;
        setDateTime(Value);
        SettingTyped = false;
        SelectSection(sectionAt(sectionCount() - 1));
    }

    void TypeDigit(int Digit)
    {
        const TSection S = currentSection();
        const TFieldRule Rule = FieldRule(S, Twelve(), LongYear());
        if (Rule.Digits == 0)
            return;
        BeginRun();
        Keyed += QString::number(Digit);
        if (EightDigits) {
            // A digit past the eight of a date: no date.
            Misfit = true;
            return;
        }
        if (IsEightDigitRun()) {
            TakeEightDigits();
            return;
        }
        if (S == TypedSection && FieldFull(Rule, Typed) && Explicit) {
            // More digits than the field holds, in a text typed with
            // separators: no date of that order.
            Misfit = true;
            return;
        }
        // A full field starts over.
        if (S != TypedSection || FieldFull(Rule, Typed))
            Typed.clear();
        TypedSection = S;
        Typed += QString::number(Digit);
        const bool Full = FieldFull(Rule, Typed);
        const int Number = Typed.toInt();
        Shown[S] = S == YearSection && Full && !LongYear() ? ExpandYear(Word(Number), 2) : Number;
        ShowFields(S);
        FilledSection = Full ? S : NoSection;
        if (Full && Iso) {
            // The ISO order goes on from the month to the day.
            if (S == MonthSection)
                SelectSection(DaySection);
        } else if (Full) {
            const bool Last = currentSectionIndex() == sectionCount() - 1;
            if (auto* P = Picker())
                P->RunAsEvent([P, Last] { P->FieldFilled(Last); });
        }
    }

    // The fields are a day, a month and a year alone.
    bool DateOnly() const { return DateFieldOrder().size() == 3 && sectionCount() == 3; }

    // The date fields in their order, as letters ("DMY").
    QString DateFieldOrder() const
    {
        QString Order;
        for (int I = 0; I < sectionCount(); ++I) {
            switch (sectionAt(I)) {
            case DaySection: Order += u'D'; break;
            case MonthSection: Order += u'M'; break;
            case YearSection: Order += u'Y'; break;
            default: break;
            }
        }
        return Order;
    }

    // An ISO date (year, month, day) is being typed from the first field.
    bool BeginsIso(QChar Ch) const
    {
        return !Iso && RunStart == 0 && BeginsIsoDate(Keyed, Ch, DateFieldOrder());
    }

    // The fields from before the run, the year typed, the month next.
    void StartIsoDate(int Year)
    {
        Iso = true;
        Explicit = true;
        Typed.clear();
        TypedSection = NoSection;
        Shown = RunBaseShown;
        SettingTyped = true;
        setDateTime(RunBaseValue);
        SettingTyped = false;
        Shown[YearSection] = Year;
        ShowFields(YearSection);
        SelectSection(MonthSection);
    }

    // Qt measures the last field from its own reading of the text, which
    // typed numbers it cannot read (month 31) spoil: it would select past
    // the text. While such numbers show, the field is selected where the
    // shown text has it (the caret at its start, as Qt puts it).
    void SelectSection(TSection S)
    {
        if (Shown.empty()) {
            setSelectedSection(S);
            return;
        }
        if (currentSection() != S)
            setCurrentSection(S);
        int Start = 0;
        for (const TShownPiece& Piece : ShownPieces(dateTime())) {
            const int Size = int(Piece.Text.size());
            if (Piece.Section == S) {
                lineEdit()->setSelection(Start + Size, -Size);
                return;
            }
            Start += Size;
        }
    }

    // Ends the field the picker moved on from by itself, else moves on; a
    // separator after the last field fits no date or time.
    void TypeSeparator(QChar Ch)
    {
        BeginRun();
        const bool IsoBegins = BeginsIso(Ch);
        const int Year = Keyed.toInt();
        Keyed += Ch;
        if (IsoBegins) {
            StartIsoDate(Year);
            return;
        }
        const bool MovedOn = FilledSection != NoSection && currentSection() != FilledSection;
        FilledSection = NoSection;
        Explicit = true;
        if (MovedOn)
            return;
        if (Iso ? currentSection() != MonthSection : currentSectionIndex() == sectionCount() - 1) {
            Misfit = true;
            return;
        }
        if (Iso) {
            EndFieldTyping();
            SelectSection(DaySection);
        } else {
            MoveField(1);
        }
    }

    // A year is taken whole: one still being typed makes no value yet.
    bool TypingYear() const
    {
        return TypedSection == YearSection && !Typed.isEmpty() &&
               !FieldRule(YearSection, false, LongYear()).FullAfter(Typed);
    }

    // A year left with one or two digits takes its century, as the date
    // readers take such a year; one of three stays as typed.
    void EndFieldTyping()
    {
        if (!TypingYear()) {
            Typed.clear();
            return;
        }
        if (Typed.size() <= 2)
            Shown[YearSection] = ExpandYear(Word(Typed.toInt()), int(Typed.size()));
        Typed.clear();
        ShowFields(YearSection);
    }

    // The value of the typed numbers with the other fields; none when they
    // make no date or time inside the edit's range.
    std::optional<QDateTime> ShownValue() const
    {
        if (TypingYear())
            return std::nullopt;
        const QDateTime V = dateTime();
        int Y = V.date().year(), M = V.date().month(), D = V.date().day();
        int H = V.time().hour(), N = V.time().minute(), Sec = V.time().second(), Ms = V.time().msec();
        for (const auto& [S, Number] : Shown) {
            switch (S) {
            case DaySection: D = Number; break;
            case MonthSection: M = Number; break;
            case YearSection: Y = Number; break;
            case HourSection:
                if (Twelve() && (Number < 1 || Number > 12))
                    return std::nullopt;
                H = Twelve() ? Number % 12 + (H >= 12 ? 12 : 0) : Number;
                break;
            case MinuteSection: N = Number; break;
            case SecondSection: Sec = Number; break;
            case MSecSection: Ms = Number; break;
            default: break;
            }
        }
        const QDate Day(Y, M, D);
        const QTime Time(H, N, Sec, Ms);
        if (!Day.isValid() || !Time.isValid())
            return std::nullopt;
        const QDateTime Result(Day, Time, Qt::UTC);
        if (Result < minimumDateTime() || Result > maximumDateTime())
            return std::nullopt;
        return Result;
    }

    // The typed numbers become the value when they make one; else they show
    // as typed. Section S stays selected.
    void ShowFields(TSection S)
    {
        const std::optional<QDateTime> Value = ShownValue();
        if (Value)
            Shown.clear();
        SettingTyped = true;
        setDateTime(Value ? *Value : dateTime());
        SettingTyped = false;
        if (S != NoSection)
            SelectSection(S);
    }

    // The shown text piece by piece: the typed numbers with as many digits
    // as the letters ask ("yy" the last two), the other fields and the
    // literals as Qt shows them.
    struct TShownPiece {
        TSection Section = NoSection;
        QString Text;
    };
    QList<TShownPiece> ShownPieces(const QDateTime& Value) const
    {
        QList<TShownPiece> Pieces;
        for (const TFormatPiece& Piece : FormatPieces(displayFormat())) {
            if (Piece.Literal) {
                Pieces.append({NoSection, Piece.Text});
                continue;
            }
            const TSection S = NumberSection(Piece.Text);
            const auto It = Shown.find(S);
            if (It == Shown.end()) {
                Pieces.append({S, locale().toString(Value, Piece.Text)});
                continue;
            }
            const int Number = Piece.Text == QLatin1String("yy") ? It->second % 100 : It->second;
            Pieces.append({S, QStringLiteral("%1").arg(Number, int(Piece.Text.size()), 10, QLatin1Char('0'))});
        }
        return Pieces;
    }

    QObject* Watched = nullptr;
    // The digits typed into TypedSection since it was selected.
    QString Typed;
    TSection TypedSection = NoSection;
    // The field the last digit filled, while no other key came.
    TSection FilledSection = NoSection;
    // Typed numbers that make no value with the other fields yet.
    std::map<TSection, int> Shown;
    bool SettingTyped = false;
    // The digits and separators typed since the user last put the caret,
    // the field they began in and what the fields held then.
    QString Keyed;
    int RunStart = 0;
    QDateTime RunBaseValue;
    std::map<TSection, int> RunBaseShown;
    // A separator was typed in the run; the run is an ISO date.
    bool Explicit = false;
    bool Iso = false;
    // The run's eight digits were read as a date (TakeEightDigits).
    bool EightDigits = false;
    // The keys fit no date or time in the fields' order (a separator after
    // the last field, a field given more digits than it holds).
    bool Misfit = false;
};

namespace {

TPickerBridge* Bridge(const TDateTimePicker* P)
{
    return static_cast<TPickerBridge*>(P->DateTimeEdit());
}

} // namespace

// ---------------------------------------------------------------- TDateTimePicker

TDateTimePicker::TDateTimePicker(TComponent* AOwner) : TWinControl(AOwner, new TPickerBridge())
{
    SetWidget(Handle());
    SetTabStop(true);
    SetParentColor(false);
    SetColor(clWindow);
    SetBounds(Left(), Top(), 186, 21);
    FDateTime = Now();
    SetKind(dtkDate);
    SetDateTime(FDateTime);
}

TDateTimePicker::~TDateTimePicker() = default;

QDateTimeEdit* TDateTimePicker::DateTimeEdit() const
{
    return static_cast<QDateTimeEdit*>(Handle());
}

QWidget* TDateTimePicker::CheckBoxWidget() const
{
    return Bridge(this)->CheckBox;
}

void TDateTimePicker::ApplyFocusPolicy()
{
    Handle()->setFocusPolicy(TabStop() ? Qt::StrongFocus : Qt::ClickFocus);
}

void TDateTimePicker::ApplyColor()
{
    const QColor C = ColorToQColor(Color());
    if (!C.isValid())
        return;
    QPalette P = Handle()->palette();
    P.setColor(QPalette::Base, C);
    Handle()->setPalette(P);
}

String TDateTimePicker::GetText() const
{
    return DateTimeEdit()->text();
}

void TDateTimePicker::WMGetDlgCode(TWMGetDlgCode& Message)
{
    Message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
}

void TDateTimePicker::SetKind(TDateTimeKind Value)
{
    FKind = Value;
    DateTimeEdit()->setCalendarPopup(Value == dtkDate && FDateMode == dmComboBox);
    ApplyFormat();
}

void TDateTimePicker::SetDateMode(TDTDateMode Value)
{
    FDateMode = Value;
    SetKind(FKind);
}

void TDateTimePicker::SetFormat(const String& Value)
{
    FFormat = Value;
    ApplyFormat();
}

void TDateTimePicker::ApplyFormat()
{
    const String Format = !FFormat.isEmpty() ? FFormat
                          : FKind == dtkDate
                              ? PatternToPickerFormat(FormatSettings.ShortDateFormat, FormatSettings)
                              : PatternToPickerFormat(FormatSettings.LongTimeFormat, FormatSettings);
    Bridge(this)->ForgetTyping();
    FSettingValue = true;
    DateTimeEdit()->setDisplayFormat(PickerFormatToQt(Format));
    DateTimeEdit()->setDateTime(ToQDateTime(FDateTime));
    FSettingValue = false;
    Bridge(this)->WatchCalendar();
    Bridge(this)->PlaceFields();
}

void TDateTimePicker::SetDateTime(TDateTime Value)
{
    TSystemTime ST;
    DateTimeToSystemTime(Value, ST);
    Perform(DTM_SETSYSTEMTIME, GDT_VALID, LPARAM(&ST));
}

TDateTime TDateTimePicker::Date() const
{
    return std::trunc(FDateTime);
}

void TDateTimePicker::SetDate(TDateTime Value)
{
    SetDateTime(std::trunc(Value) + (FDateTime - std::trunc(FDateTime)));
}

TDateTime TDateTimePicker::Time() const
{
    Word H, M, S, Ms;
    DecodeTime(FDateTime, H, M, S, Ms);
    return EncodeTime(H, M, S, Ms);
}

void TDateTimePicker::SetTime(TDateTime Value)
{
    SetDateTime(std::trunc(FDateTime) + (Value - std::trunc(Value)));
}

void TDateTimePicker::SetShowCheckbox(bool Value)
{
    FShowCheckbox = Value;
    Bridge(this)->SetCheckBox(Value);
    ApplyChecked();
}

void TDateTimePicker::SetChecked(bool Value)
{
    if (Value) {
        SetDateTime(FDateTime);
    } else {
        Perform(DTM_SETSYSTEMTIME, GDT_NONE, 0);
    }
}

bool TDateTimePicker::EndTyping()
{
    return Bridge(this)->EndTyping();
}

TTypedDateForm TDateTimePicker::DateForm() const
{
    return Bridge(this)->DateForm();
}

String TDateTimePicker::TypedDateKeys(TTypedDateForm& Form) const
{
    return Bridge(this)->TypedDateKeys(Form);
}

void TDateTimePicker::FieldFilled(bool) {}

void TDateTimePicker::SelectNextField()
{
    Bridge(this)->MoveField(1);
}

bool TDateTimePicker::DroppedDown() const
{
    const QCalendarWidget* Cal = DateTimeEdit()->calendarPopup() ? DateTimeEdit()->calendarWidget() : nullptr;
    return Cal && Cal->window()->isVisible();
}

// An unchecked picker shows its fields grey and takes no input.
void TDateTimePicker::ApplyChecked()
{
    TPickerBridge* B = Bridge(this);
    const bool Active = FChecked || !FShowCheckbox;
    if (B->CheckBox)
        B->CheckBox->setChecked(FChecked);
    B->setReadOnly(!Active);
    QPalette P = B->Fields()->palette();
    P.setColor(QPalette::Text, B->palette().color(Active ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    B->Fields()->setPalette(P);
}

void TDateTimePicker::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CN_NOTIFY: {
        TWMNotify N{Message.Msg, Message.WParam, reinterpret_cast<TNMHdr*>(Message.LParam), 0};
        CNNotify(N);
        Message.Result = N.Result;
        break;
    }
    case DTM_SETSYSTEMTIME: DTMSetSystemTime(Message); break;
    case DTM_GETSYSTEMTIME:
        if (Message.LParam)
            DateTimeToSystemTime(FDateTime, *reinterpret_cast<TSystemTime*>(Message.LParam));
        Message.Result = FChecked || !FShowCheckbox ? GDT_VALID : GDT_NONE;
        break;
    default: TWinControl::Dispatch(Message); break;
    }
}

void TDateTimePicker::DTMSetSystemTime(TMessage& Message)
{
    if (Message.WParam == GDT_NONE) {
        FChecked = false;
    } else if (Message.LParam) {
        FDateTime = SystemTimeToDateTime(*reinterpret_cast<const TSystemTime*>(Message.LParam));
        FChecked = true;
        Bridge(this)->ForgetTyping();
        FSettingValue = true;
        DateTimeEdit()->setDateTime(ToQDateTime(FDateTime));
        FSettingValue = false;
    }
    ApplyChecked();
    Message.Result = 1;
}

void TDateTimePicker::Notify(Integer Code, DWORD Flags)
{
    TNMDateTimeChange N;
    N.nmhdr.hwndFrom = Handle();
    N.nmhdr.code = Code;
    N.dwFlags = Flags;
    DateTimeToSystemTime(FDateTime, N.st);
    // The parent is told first and reflects the notification back.
    if (Parent())
        Parent()->Perform(WM_NOTIFY, 0, LPARAM(&N.nmhdr));
    else
        Perform(CN_NOTIFY, 0, LPARAM(&N.nmhdr));
}

void TDateTimePicker::UserChangedValue()
{
    if (FSettingValue)
        return;
    FDateTime = FromQDateTime(DateTimeEdit()->dateTime());
    Notify(DTN_DATETIMECHANGE);
}

void TDateTimePicker::UserToggledCheckBox(bool Value)
{
    FChecked = Value;
    ApplyChecked();
    Notify(DTN_DATETIMECHANGE, Value ? GDT_VALID : GDT_NONE);
}

void TDateTimePicker::CNNotify(TWMNotify& Message)
{
    switch (Message.NMHdr->code) {
    case DTN_DATETIMECHANGE: Change(); break;
    case DTN_DROPDOWN: DropDown(); break;
    case DTN_CLOSEUP: CloseUp(); break;
    default: break;
    }
}

void TDateTimePicker::Change()
{
    if (OnChange)
        OnChange(this);
}

void TDateTimePicker::DropDown()
{
    if (OnDropDown)
        OnDropDown(this);
}

void TDateTimePicker::CloseUp()
{
    if (OnCloseUp)
        OnCloseUp(this);
}
