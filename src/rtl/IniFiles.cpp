/*
 * Keeps an INI file's lines in memory so that values can be read and changed while comments, blank
 * lines and layout are written back as they were. TIniContent splits a string list into a prelude
 * and sections of lines, picks out the trimmed key and value of each key line, and stores the
 * lines back as text. TCustomIniFile sends its reads through BeforeAccess and its edits through
 * AfterChange. TIniFile reloads when the file's stamp changes and saves after each change, while
 * TMemIniFile loads in its constructor and saves on UpdateFile. TRegIniFile reads a TMemIniFile on
 * the registry file name, and its overridden methods put its key and a backslash in front of each
 * section name.
 */
#include "rtl/IniFiles.h"

#include "rtl/Registry.h"

#include <QFile>

#include <algorithm>
#include <vector>

// ---------------------------------------------------------------- content

// The lines of an INI file as read, with the keys and sections picked out.
class TIniContent {
public:
    // Text is the line as it will be written back. Key and Value are set only when IsKey is true,
    // and both are trimmed.
    struct TLine {
        String Text;
        bool IsKey = false;
        String Key;
        String Value;
    };
    struct TSection {
        String Name;
        String Header;
        std::vector<TLine> Lines;
        bool HasKeys() const
        {
            return std::any_of(Lines.begin(), Lines.end(), [](const TLine& L) { return L.IsKey; });
        }
    };

    void Parse(const TStrings& Source)
    {
        Prelude.clear();
        Sections.clear();
        for (int I = 0; I < Source.Count(); ++I) {
            const String Raw = Source.Strings(I);
            const String T = Trim(Raw);
            // A line such as " [ Main ] " starts a section named "Main". The raw line is kept as
            // Header so that Store writes it unchanged.
            if (T.size() >= 2 && T.front() == u'[' && T.back() == u']') {
                Sections.push_back(TSection{Trim(T.mid(1, T.size() - 2)), Raw, {}});
                continue;
            }
            TLine Line;
            Line.Text = Raw;
            const qsizetype Eq = T.indexOf(u'=');
            // The split is at the first '=', so "a = b = c" gives the key "a" and the value "b =
            // c". Comment lines and lines without '=' keep only their Text.
            if (Eq >= 0 && !T.startsWith(u';')) {
                Line.IsKey = true;
                Line.Key = Trim(T.left(Eq));
                Line.Value = Trim(T.mid(Eq + 1));
            }
            (Sections.empty() ? Prelude : Sections.back().Lines).push_back(Line);
        }
    }

    // Only Text and Header are written, so an edit to Key or Value is saved only if Text is
    // rebuilt too, as WriteString does.
    void Store(TStrings& Dest) const
    {
        Dest.BeginUpdate();
        Dest.Clear();
        for (const TLine& L : Prelude)
            Dest.Add(L.Text);
        for (const TSection& S : Sections) {
            Dest.Add(S.Header);
            for (const TLine& L : S.Lines)
                Dest.Add(L.Text);
        }
        Dest.EndUpdate();
    }

    // Only the first section of a name counts, as readers have always done.
    // Names are trimmed in the file, so they are looked up trimmed.
    TSection* Section(const String& Name)
    {
        const String Wanted = Trim(Name);
        for (TSection& S : Sections)
            if (AnsiSameText(S.Name, Wanted))
                return &S;
        return nullptr;
    }

    // A null section gives nullptr, so callers can pass the result of Section straight in. When a
    // key appears twice, the first line wins.
    static TLine* Key(TSection* S, const String& Ident)
    {
        const String Wanted = Trim(Ident);
        if (S)
            for (TLine& L : S->Lines)
                if (L.IsKey && AnsiSameText(L.Key, Wanted))
                    return &L;
        return nullptr;
    }

    TSection& AddSection(const String& Name)
    {
        // A blank line between the last section and the new one.
        std::vector<TLine>& Last = Sections.empty() ? Prelude : Sections.back().Lines;
        const bool Empty = Prelude.empty() && Sections.empty();
        // A blank line is added unless the content is empty or its last line is already blank. It
        // is also added when the last section has no lines.
        if (!Empty && (Last.empty() || !Trim(Last.back().Text).isEmpty()))
            Last.push_back(TLine{});
        Sections.push_back(TSection{Name, "[" + Name + "]", {}});
        return Sections.back();
    }

    static void AddKey(TSection& S, const String& Ident, const String& Value)
    {
        // After the section's last key, or its last non-blank line, so that
        // blank lines and comments ahead of the next section stay there.
        std::size_t At = S.Lines.size();
        // Given the lines "a=1", "" and "; next", At stops at 1 and the key goes right after
        // "a=1". When there are no keys, given "; c" and "", At ends at 1, after the comment.
        while (At > 0 && !S.Lines[At - 1].IsKey)
            --At;
        if (At == 0) {
            At = S.Lines.size();
            while (At > 0 && Trim(S.Lines[At - 1].Text).isEmpty())
                --At;
        }
        S.Lines.insert(S.Lines.begin() + static_cast<std::ptrdiff_t>(At),
                       TLine{Ident + "=" + Value, true, Ident, Value});
    }

    std::vector<TLine> Prelude;
    std::vector<TSection> Sections;
};

// ---------------------------------------------------------------- TCustomIniFile

namespace {

bool IniHasLineBreak(const String& S) { return S.contains(u'\r') || S.contains(u'\n'); }

// Each key of the section once, in file order, alone or as "Key=Value".
void IniListKeys(TIniContent& Content, const String& Section, TStrings* Strings, bool WithValues)
{
    Strings->BeginUpdate();
    Strings->Clear();
    if (TIniContent::TSection* S = Content.Section(Section))
        for (const TIniContent::TLine& L : S->Lines)
            if (L.IsKey && TIniContent::Key(S, L.Key) == &L)
                Strings->Add(WithValues ? L.Key + "=" + L.Value : L.Key);
    Strings->EndUpdate();
}

} // namespace

TCustomIniFile::TCustomIniFile(const String& AFileName)
    : FFileName(AFileName), FContent(std::make_unique<TIniContent>())
{
}

TCustomIniFile::~TCustomIniFile() = default;

void TCustomIniFile::LoadContent()
{
    TStringList Lines;
    // A missing file gives empty content rather than an error.
    if (QFile::exists(FFileName)) {
        try {
            Lines.LoadFromFile(FFileName);
        } catch (const EFOpenError&) {
            // Gone between the look and the read: as missing.
            if (QFile::exists(FFileName))
                throw;
        }
    }
    FContent->Parse(Lines);
}

void TCustomIniFile::SaveContent()
{
    TStringList Lines;
    FContent->Store(Lines);
    Lines.SaveToFile(FFileName);
}

String TCustomIniFile::ReadString(const String& Section, const String& Ident, const String& Default)
{
    BeforeAccess();
    const TIniContent::TLine* L = TIniContent::Key(FContent->Section(Section), Ident);
    return L ? L->Value : Default;
}

void TCustomIniFile::WriteString(const String& Section, const String& Ident, const String& Value)
{
    const String Key = Trim(Ident);
    // These checks reject text that would parse differently when read back. A line break would
    // split the line, an '=' in the key would move the split, and a leading ';' or '[' would turn
    // the line into a comment or a header.
    if (IniHasLineBreak(Section) || IniHasLineBreak(Ident) || IniHasLineBreak(Value) || Key.contains(u'=')
        || Key.startsWith(u';') || Key.startsWith(u'['))
        throw EIniFileException(QStringLiteral("Cannot write the key \"%1\" of section \"%2\" to %3")
                                    .arg(Ident, Section, FFileName));
    BeforeAccess();
    // The value is trimmed to match what Parse would give. Writing an unchanged value therefore
    // returns before AfterChange and triggers no save.
    const String V = Trim(Value);
    TIniContent::TSection* S = FContent->Section(Section);
    if (TIniContent::TLine* L = TIniContent::Key(S, Key)) {
        if (L->Value == V)
            return;
        L->Value = V;
        L->Text = L->Key + "=" + V;
    } else {
        // A new section is named with the trimmed name, so later lookups by Trim find it.
        TIniContent::AddKey(S ? *S : FContent->AddSection(Trim(Section)), Key, V);
    }
    AfterChange();
}

Integer TCustomIniFile::ReadInteger(const String& Section, const String& Ident, Integer Default)
{
    // An empty default makes a missing key and non-numeric text both fall through to Default in
    // StrToIntDef.
    return StrToIntDef(ReadString(Section, Ident, String()), Default);
}

void TCustomIniFile::WriteInteger(const String& Section, const String& Ident, Integer Value)
{
    WriteString(Section, Ident, IntToStr(Value));
}

bool TCustomIniFile::ReadBool(const String& Section, const String& Ident, bool Default)
{
    // Any nonzero number reads as true. Text that is not a number gives Default.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const String& Section, const String& Ident, bool Value)
{
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TCustomIniFile::ReadFloat(const String& Section, const String& Name, double Default)
{
    return StrToFloatDef(ReadString(Section, Name, String()), Default, FormatSettings);
}

void TCustomIniFile::ReadSection(const String& Section, TStrings* Strings)
{
    BeforeAccess();
    IniListKeys(*FContent, Section, Strings, false);
}

void TCustomIniFile::ReadSections(TStrings* Strings)
{
    BeforeAccess();
    Strings->BeginUpdate();
    Strings->Clear();
    for (TIniContent::TSection& S : FContent->Sections)
        if (FContent->Section(S.Name) == &S)
            Strings->Add(S.Name);
    Strings->EndUpdate();
}

void TCustomIniFile::ReadSectionValues(const String& Section, TStrings* Strings)
{
    BeforeAccess();
    IniListKeys(*FContent, Section, Strings, true);
}

bool TCustomIniFile::SectionExists(const String& Section)
{
    BeforeAccess();
    const TIniContent::TSection* S = FContent->Section(Section);
    // A section that holds only comments or blank lines counts as absent.
    return S && S->HasKeys();
}

bool TCustomIniFile::ValueExists(const String& Section, const String& Ident)
{
    BeforeAccess();
    return TIniContent::Key(FContent->Section(Section), Ident) != nullptr;
}

void TCustomIniFile::EraseSection(const String& Section)
{
    BeforeAccess();
    auto& Sections = FContent->Sections;
    const std::size_t Before = Sections.size();
    // Unlike the lookups, this removes every section with the name, including each one's header,
    // comments and blank lines.
    std::erase_if(Sections, [&](const TIniContent::TSection& S) { return AnsiSameText(S.Name, Trim(Section)); });
    if (Sections.size() != Before)
        AfterChange();
}

void TCustomIniFile::DeleteKey(const String& Section, const String& Ident)
{
    BeforeAccess();
    std::size_t Removed = 0;
    // Matching key lines are removed from every section with the name, including duplicates that
    // reads never see.
    for (TIniContent::TSection& S : FContent->Sections)
        if (AnsiSameText(S.Name, Trim(Section)))
            Removed += std::erase_if(S.Lines, [&](const TIniContent::TLine& L) {
                return L.IsKey && AnsiSameText(L.Key, Trim(Ident));
            });
    if (Removed > 0)
        AfterChange();
}

// ---------------------------------------------------------------- TIniFile

TIniFile::TIniFile(const String& AFileName) : TCustomIniFile(AFileName) {}

void TIniFile::BeforeAccess()
{
    const TFileStamp Now = FileStamp(FileName());
    // The file is reloaded on first use and whenever its stamp differs from the one taken at the
    // last load or save.
    if (FLoaded && Now == FStamp)
        return;
    LoadContent();
    FStamp = Now;
    FLoaded = true;
}

void TIniFile::AfterChange()
{
    try {
        SaveContent();
    } catch (const EFCreateError& E) {
        // The content no longer matches the file: read it again next time.
        FLoaded = false;
        throw UnableToWrite(FileName(), E);
    }
    // The stamp is taken after this object's own save, so the next BeforeAccess does not reload
    // what was just written.
    FStamp = FileStamp(FileName());
}

EIniFileException TCustomIniFile::UnableToWrite(const String& FileName, const Exception& Why)
{
    return EIniFileException(QStringLiteral("Unable to write to %1: %2").arg(FileName, Why.Message()));
}

// ---------------------------------------------------------------- TMemIniFile

TMemIniFile::TMemIniFile(const String& AFileName) : TCustomIniFile(AFileName) { LoadContent(); }

void TMemIniFile::UpdateFile() { SaveContent(); }

// This wraps EFCreateError in an EIniFileException as TIniFile does. UpdateFile lets the error
// through as it is.
void TMemIniFile::UpdateFileAsIniFile()
{
    try {
        SaveContent();
    } catch (const EFCreateError& E) {
        throw UnableToWrite(FileName(), E);
    }
}

TRegIniFile::TRegIniFile(const String& AKey) : TMemIniFile(RegistryFileName()), FKey(AKey) {}

String TRegIniFile::KeyPath(const String& Section) const
{
    // With FKey "Software\App" and the section "Main", this gives "Software\App\Main", which is
    // then used as a section name in the registry file.
    return FKey + QLatin1Char('\\') + Section;
}

String TRegIniFile::ReadString(const String& Section, const String& Ident, const String& Default)
{
    return TMemIniFile::ReadString(KeyPath(Section), Ident, Default);
}

void TRegIniFile::WriteString(const String& Section, const String& Ident, const String& Value)
{
    TMemIniFile::WriteString(KeyPath(Section), Ident, Value);
}

void TRegIniFile::ReadSection(const String& Section, TStrings* Strings)
{
    TMemIniFile::ReadSection(KeyPath(Section), Strings);
}

void TRegIniFile::ReadSectionValues(const String& Section, TStrings* Strings)
{
    TMemIniFile::ReadSectionValues(KeyPath(Section), Strings);
}

void TRegIniFile::EraseSection(const String& Section)
{
    TMemIniFile::EraseSection(KeyPath(Section));
}

void TRegIniFile::DeleteKey(const String& Section, const String& Ident)
{
    TMemIniFile::DeleteKey(KeyPath(Section), Ident);
}

void TRegIniFile::UpdateFile()
{
    // The folder is created first so that saving can create the file in a folder that does not
    // exist yet.
    if (const String Folder = ExtractFileDir(FileName()); !Folder.isEmpty())
        ForceDirectories(Folder);
    TMemIniFile::UpdateFile();
}
