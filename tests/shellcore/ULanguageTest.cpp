// The text table: built-in English texts, language files in every encoding
// and by every line rule, choosing the language, and safe patterns.
// Suites: LangEnglish, EnglishTable, ReadLangFile, LoadLanguageTest,
// LangFormat.
#include "shellcore/ULanguage.h"

#include "ShellState.h"
#include "common/TestPaths.h"
#include "platform/TextCodec.h"
#include "shellcore/UComon.h"
#include "shellcore/USettingsFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <map>

// In a namespace of its own: names of its helpers are used elsewhere in its unity batch.
namespace ulanguage_test {

namespace {

using Changes = std::map<int, QString>;

// The entries of Lang that differ from the built-in English texts.
Changes ChangedEntries()
{
    // Walks every index of Lang and keeps those whose text differs from Lang_English, so an entry
    // a file sets to its English text is not counted. The std::map keeps them ordered by index, so
    // two results compare equal whatever the read order.
    Changes changed;
    for (int i = 0; i < Lang.Count(); ++i)
        if (Lang.Strings(i) != Lang_English(i))
            changed[i] = Lang.Strings(i);
    return changed;
}

// The ASSERTs in this void helper end only the helper on failure; the calling test goes on and
// fails at its later expectations.
void WriteFile(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    // Truncate, so a file reused by several cases holds only the bytes of the latest case.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << fileName.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// What the four Lingua fixtures set: the same lines in four encodings.
const Changes& LinguaChanges()
{
    // The entries the four Lingua fixtures must change against the English table; every index not
    // listed must keep its English text. Index 6 is a single blank and index 7 is empty, so both
    // blank and empty values can be set. Index 1277 keeps its placeholders.
    static const Changes expected = {
        {0, QStringLiteral("Début")},
        {1, QStringLiteral("Étape 1")},
        {2, QStringLiteral("Schritt  2")},
        {3, QStringLiteral("leading blanks before STR")},
        {6, QStringLiteral(" ")},
        {7, QString()},
        {8, QStringLiteral("  quoted  ")},
        {9, QStringLiteral("before")},
        {10, QStringLiteral("second")},
        {12, QStringLiteral("Twelve without blank")},
        {14, QStringLiteral("blank after STR")},
        {15, QStringLiteral("a = b = c")},
        {16, QStringLiteral("Preis €5 für Öl")},
        {18, QStringLiteral("two blanks before equals")},
        {19, QStringLiteral("tab before STR")},
        {1277, QStringLiteral("Fehler in Kanal #%.2d: Index %s, Subindex %s")},
        {3799, QStringLiteral("last text")},
    };
    // Built once on the first call and shared by the read test and the load cases, which compare
    // against its size of 17.
    return expected;
}

} // namespace

TEST(LangEnglish, HoldsEveryIndexWithBlankFillers)
{
    // Loading fills both the counter Lang_Count and the list Lang with 3800 entries.
    Load_Lang_English();
    ASSERT_EQ(Lang_Count, 3800);
    ASSERT_EQ(Lang.Count(), 3800);

    // Samples across the table, including entries of only a blank and patterns with printf-style
    // placeholders; 3799 is the last index.
    const std::pair<int, const char16_t*> samples[] = {
        {0, u"Begin"},
        {11, u"Opened Configuration of the Converter : "},
        {70, u" "},
        {306, u" / "},
        {458, u" "},
        {967, u"Error EtherNet/IP!! Number Byte Input must be between 0 and "},
        {1277, u"Error in Channel #%.2d!! Variable Index %s and SubIndex %s cannot exists"},
        {1312, u"Error!! The file %s cannot be copied into the catalog"},
        {2135, u"!! [BACnet in Read] Length with variable \"Analog Input\" must be between 1 and 4"},
        {2161, u"Warning!! Characters outside Windows-1252 were written as \"?\" in the EDE file: %s"},
        {3426, u"Description for the M-Bus meter (defined in the section \u201CM-Bus\u201D)"},
        {1734, u"Error in Channel #%.2d!! Event Code %s, Start Bit must be a valid value [0..7]"},
        {1748, u"Drop these settings and save the configuration?"},
        {3733, u"Are you sure to delete the Row number %d"},
        {3750, u"Insert a Description of EtherCAT Slave Variable"},
        {3799, u" "},
    };
    for (const auto& [index, text] : samples)
        EXPECT_EQ(Lang.Strings(index), QString::fromUtf16(text)) << index;

    // Unused indices are a single blank, never empty; the blocks in use
    // and the texts the program added leave the number counted below.
    int blanks = 0;
    for (int i = 0; i < Lang.Count(); ++i) {
        EXPECT_FALSE(Lang.Strings(i).isEmpty()) << i;
        blanks += Lang.Strings(i) == QLatin1String(" ");
    }
    EXPECT_EQ(blanks, 1512);
    // Indices expected to be unused, spread over the whole table.
    for (int unused : {63, 99, 111, 199, 226, 322, 1126, 1299, 1313, 1510, 3399, 3760})
        EXPECT_EQ(Lang.Strings(unused), QLatin1String(" ")) << unused;
    // Lang_English out of range gives an empty text rather than raising.
    EXPECT_EQ(Lang_English(-1), QString());
    EXPECT_EQ(Lang_English(3800), QString());
}

// The wording of the messages the other tests expect: they take each from
// the table (tests/shellcore/EnglishTexts.h), so rewording a text changes
// this list and no other test.
TEST(LangEnglish, TheMessagesTheTestsExpectKeepTheirWording)
{
    // Compared with Lang_English, not Lang, so the expected wording does not depend on any loaded
    // language file. Several texts recur at more than one index, and many carry the %s, %d or %.2d
    // fields that LangFormat fills.
    const std::pair<int, const char16_t*> messages[] = {
        {9, u"None Configuration Opened "},
        {10, u"Use Step1 to open or create new configuration"},
        {11, u"Opened Configuration of the Converter : "},
        {18, u"Error! Project not Valid"},
        {19, u"New Version Available. Click Here for more Details"},
        {61, u"This window holds changes that are not saved. Close it and discard them?"},
        {62, u"The settings could not be saved: the next start will not remember the last configuration, the "
             u"language or the options."},
        {105, u"Error! Name project is not valid"},
        {106, u"Error! Name project is not valid because directory already exists"},
        {107, u"Error! Name Project is not valid"},
        {208, u"Error! The configuration \"%s\" is open in another copy of the program (process %s, %s, on the "
              u"computer %s), so it was not opened here. Close the configuration in that copy first, then open it "
              u"here again."},
        {209, u"Open without a lock: another copy of the program could change this configuration meanwhile."},
        {210, u"Error! This copy's lock on the configuration \"%s\" was taken away, and the configuration may have "
              u"changed since, so it was not saved here. Open the configuration here again to go on."},
        {211, u"Error! The changes to the configuration \"%s\" were not saved: it is open in another copy of the "
              u"program (process %s, %s, on the computer %s). What you entered is still in this window. Close the "
              u"configuration in that copy first, then click OK here again."},
        {212, u"Error! The configuration \"%s\" was not opened: %s is using its folder \"%s\" and did not let it go "
              u"within %s seconds. Open the configuration again once that program is done."},
        {213, u"Error! The changes to the configuration \"%s\" were not saved: %s is using its folder \"%s\" and did "
              u"not let it go within %s seconds. What you entered is still in this window: click OK here again once "
              u"that program is done."},
        {214, u"another program (process %s, %s)"},
        {215, u"another program"},
        {216, u"Error! The configuration \"%s\" was not opened: its lock file \"%s\" belongs to the user %s and "
              u"cannot be read here, so nothing tells whether another copy of the program holds it. Once no copy has "
              u"it open, that user or an administrator can remove the file; then open the configuration here again."},
        {217, u"Error! The changes to the configuration \"%s\" were not saved: its lock file \"%s\" belongs to the "
              u"user %s and cannot be read here, so nothing tells whether another copy of the program holds it. What "
              u"you entered is still in this window. Once no copy has it open, that user or an administrator can "
              u"remove the file; then click OK here again."},
        {218, u"Waiting for the configuration \"%s\": %s is using its folder. The wait ends within %s seconds."},
        {221, u"Error! The device images of the configuration \"%s\" were not written and the update was not started: "
              u"it is open in another copy of the program (process %s, %s, on the computer %s). The images and the "
              u"configuration are unchanged. Close the configuration in that copy first, then start the update here "
              u"again."},
        {222, u"Error! The device images of the configuration \"%s\" were not written and the update was not started: "
              u"%s is using its folder \"%s\" and did not let it go within %s seconds. The images and the "
              u"configuration are unchanged. Start the update again once that program is done."},
        {223, u"Error! The device images of the configuration \"%s\" were not written and the update was not started: "
              u"its lock file \"%s\" belongs to the user %s and cannot be read here, so nothing tells whether another "
              u"copy of the program holds it. The images and the configuration are unchanged. Once no copy has it "
              u"open, that user or an administrator can remove the file; then start the update again."},
        {224, u"Warning! Saves into the configuration \"%s\" were interrupted and left copies of the old bytes beside "
              u"their files. These were not put back, so that nothing written since is undone; look at each file and "
              u"keep the bytes you want:"},
        {225, u"What you entered is still in this window: click OK here again once the cause is mended."},
        {315, u"No Update Available"},
        {316, u"Do you want to change the Language from "},
        {317, u" to "},
        {318, u"?"},
        {954, u"Error EtherNet/IP!! IP Address 1 must be between 0 and 255"},
        {955, u"Error EtherNet/IP!! IP Address 2 must be between 0 and 255"},
        {956, u"Error EtherNet/IP!! IP Address 3 must be between 0 and 255"},
        {957, u"Error EtherNet/IP!! IP Address 4 must be between 0 and 255"},
        {958, u"Error EtherNet/IP!! SubNet Mask 1 must be between 0 and 255"},
        {959, u"Error EtherNet/IP!! SubNet Mask 2 must be between 0 and 255"},
        {962, u"Error EtherNet/IP!! Gateway IP 1 must be between 0 and 255"},
        {965, u"Error EtherNet/IP!! Gateway IP 4 must be between 0 and 255"},
        {967, u"Error EtherNet/IP!! Number Byte Input must be between 0 and "},
        {968, u"Error EtherNet/IP!! Number Byte Output must be between 0 and "},
        {1113, u"Error Primary DNS!! DNS 1 must be between 0 and 255"},
        {1116, u"Error Primary DNS!! DNS 4 must be between 0 and 255"},
        {1117, u"Error Secondary DNS!! DNS 1 must be between 0 and 255"},
        {1118, u"Error Secondary DNS!! DNS 2 must be between 0 and 255"},
        {1119, u"Error Secondary DNS!! DNS 3 must be between 0 and 255"},
        {1277, u"Error in Channel #%.2d!! Variable Index %s and SubIndex %s cannot exists"},
        {1278, u"Error in Channel #%.2d!! Variable Index %s and SubIndex %s Value Error"},
        {1279, u"Error in Channel #%.2d!! Variable Index %s and SubIndex %s SubIndex not exists"},
        {1280, u"Error in Channel #%.2d!! Variable Index %s and SubIndex %s not exists"},
        {1281, u"Error in Channel #%.2d!! Channel doesn't exist"},
        {1282, u"Error in Channel #%.2d!! Variable Index %s and SubIndex %s cannot be embty"},
        {1283, u"Error in Channel #%.2d!! ProcessData In Index %s and SubIndex %s Gradient must be a valid float value"},
        {1284, u"Error in Channel #%.2d!! ProcessData In Index %s and SubIndex %s Offset must be a valid value"},
        {1286, u"Error in Channel #%.2d!! ProcessData In Index %s and SubIndex %s Position must be a valid value [0..%4d]"},
        {1287, u"Error in Channel #%.2d!! ProcessData In Index %s and SubIndex %s Start Bit must be a valid value [0..7]"},
        {1288, u"Error in Channel #%.2d!! ProcessData Out Index %s and SubIndex %s Gradient must be a valid float value"},
        {1289, u"Error in Channel #%.2d!! ProcessData Out Index %s and SubIndex %s Offset must be a valid value"},
        {1291, u"Error in Channel #%.2d!! ProcessData Out Index %s and SubIndex %s Position must be a valid value [0..%4d]"},
        {1292, u"Error in Channel #%.2d!! ProcessData Out Index %s and SubIndex %s Start Bit must be a valid value [0..7]"},
        {1293, u"Error in Channel #%.2d!! Variable Index %s must be all selected or unselected"},
        {1311, u"IODD File already exists in Catalog, Do you want to overwrite file?"},
        {1312, u"Error!! The file %s cannot be copied into the catalog"},
        {1314, u"Error!! The standard definitions file %s was not copied: %s"},
        {1436, u"Device Not Found!"},
        {1437, u"Error!!! Check the Ip Address"},
        {1438, u"Error!!! Unable to start the update program %s"},
        {1439, u"These files of the chosen update are missing, so the update was not started: %s"},
        {1502, u"Error!!! Copy a valid row before Paste it"},
        {1503, u"File already exists! Do you want to overwrite the file?"},
        {1505, u"File already exists. Do you want to overwrite?"},
        {1507, u"The file %s could not be read completely. Do you want to replace it with the rows shown?"},
        {1508, u"Error!! The file %s could not be read completely: %s"},
        {1509, u"Error!! The Description %s cannot be used as a name in the MIB"},
        {1580, u"!! [%s] %s holds a character that cannot be saved (a control character, U+FFFE or U+FFFF)"},
        {1581, u"Error!! %s holds a character that cannot be saved (a control character, U+FFFE or U+FFFF)"},
        {1668, u"Error row "},
        {1669, u"!! [Modbus Read] Slave ID must be between 1 and 247"},
        {1670, u"!! [Modbus Read] Type must be Coil Status or Input Status or Holding Register or Input Register"},
        {1671, u"!! [Modbus Read] Address must be between 0 and 65535"},
        {1672, u"!! [Modbus Read] NPoint must be between 1 and "},
        {1673, u"!! [Modbus Read] Poll Time must be between 1000 and 100000000"},
        {1674, u"!! [Modbus Read] Max Error must be between 0 and 100000000"},
        {1675, u"!! [Modbus Read] Position must be between 0 and "},
        {1676, u"!! [Modbus Read] Bit must be between 0 and 7"},
        {1677, u"!! [Modbus Read] Too many bytes to save starting from the Position indicate"},
        {1679, u"!! [Modbus Write] Slave ID must be between 1 and 247"},
        {1680, u"!! [Modbus Write] Type must be Coil Status or Holding Register"},
        {1681, u"!! [Modbus Write] Address must be between 0 and 65535"},
        {1682, u"!! [Modbus Write] NPoint must be between 1 and "},
        {1683, u"!! [Modbus Write] Poll Time must be between 0 and 100000000"},
        {1684, u"!! [Modbus Write] Max Error must be between 0 and 100000000"},
        {1685, u"!! [Modbus Write] Position must be between 0 and "},
        {1686, u"!! [Modbus Write] Bit must be between 0 and 7"},
        {1687, u"!! [Modbus Write] Too many bytes to read starting from the Position indicate"},
        {1688, u"Are you sure to delete the Row number "},
        {1700, u"Error in Channel #%.2d!! Must Select an IODD file for use this channel"},
        {1701, u"Error in Channel #%.2d!! I/O Options, Pin 2, Position must be a valid value [0..%4d]"},
        {1702, u"Error in Channel #%.2d!! I/O Options, Pin 2, Start Bit must be a valid value [0..7]"},
        {1703, u"Error in Channel #%.2d!! I/O Options, Pin 4, Position must be a valid value [0..%4d]"},
        {1704, u"Error in Channel #%.2d!! I/O Options, Pin 4, Start Bit must be a valid value [0..7]"},
        {1705, u"Error in Channel #%.2d!! ProcessData In Position must start at index #%.2d!"},
        {1706, u"Error in Channel #%.2d!! ProcessData Out Position must start at index #%.2d!"},
        {1707, u"Error!! Too many bytes used in ProcessData In (#%.2d)"},
        {1708, u"Error!! Too many bytes used in ProcessData Out (#%.2d)"},
        {1725, u"Error in Channel #%.2d!! Event Code %s, TimeOut must be beetwen 0 and 100000000"},
        {1726, u"Error in Channel #%.2d!! Event Code %s, Position must be a valid value [0..%4d]"},
        {1727, u"Error in Channel #%.2d!! Position of Variable Index %s and SubIndex %s must be a valid value, better if major of 512"},
        {1728, u"Warning in Channel #%.2d!! Position of Variable Index %s and SubIndex %s must be a valid value, should be major of 512"},
        {1730, u"Error in Channel #%.2d!! Read Time of Variable Index %s and SubIndex %s must be between 0 and 65535"},
        {1732, u"Error in Channel #%.2d!! TimeOut must be between 0 and 65000 seconds"},
        {1734, u"Error in Channel #%.2d!! Event Code %s, Start Bit must be a valid value [0..7]"},
        {1735, u"Error in Channel #%.2d!! Start Bit of Variable Index %s and SubIndex %s must be a valid value [0..7]"},
        {1736, u"Error in Channel #%.2d!! Time of Variable Index %s and SubIndex %s must be between 0 and 4294967295"},
        {1737, u"Do you really want to remove the IO-Link device %s from Channel #%.2d?"},
        {1738, u"Error in Channel #%.2d!! The IODD file %s is missing from the configuration"},
        {1739, u"Error in Channel #%.2d!! The IODD file %s cannot be used: %s"},
        {1811, u"File already exists! Do you want to overwrite the file?"},
        {1812, u"Error!! The User Part cannot hold the characters \\ / : * ? \" < > | or control characters"},
        {1938, u"Error row "},
        {1939, u"!! [Modbus Read] Slave IP Address must be a valid TCP IP Address (Ex. 192.168.1.125)"},
        {1940, u"!! [Modbus Read] Port must be between 0 and 65535"},
        {1947, u"!! [Modbus Read] Position must be between 0 and "},
        {1949, u"!! [Modbus Read] Too many bytes to save starting from the Position indicate"},
        {1951, u"!! [Modbus Write] Port must be between 0 and 65535"},
        {1958, u"!! [Modbus Write] Position must be between 0 and "},
        {1999, u"!! [Modbus Read] Poll Time must be between 1000 and 100000000"},
        {2132, u"Error row "},
        {2133, u"!! [BACnet in Read] Eng. Unit must be between 0 and 65535"},
        {2134, u"!! [BACnet in Read] Position must be between 0 and "},
        {2138, u"!! [BACnet in Read] Length with variable \"Analog Value\" must be between 1 and 4"},
        {2142, u"!! [BACnet in Read] Length with variable \"Life Safety Zone\" must be 1 or 2"},
        {2145, u"!! [BACnet in Read] Bit must be between 0 and 7"},
        {2146, u"!! [BACnet in Read] Too many bytes to save starting from the Position indicate"},
        {2147, u"!! [BACnet in Write] Eng. Unit must be between 0 and 65535"},
        {2148, u"!! [BACnet in Write] Position must be between 0 and "},
        {2150, u"!! [BACnet in Write] Length with variable \"Analog Value\" must be between 1 and 4"},
        {2152, u"!! [BACnet in Write] Length with variable \"Large Analog Value\" must be between 1 and 8"},
        {2156, u"!! [BACnet in Write] Length with variable \"Access Door\" must be equal to 1"},
        {2157, u"!! [BACnet in Write] Bit must be between 0 and 7"},
        {2158, u"!! [BACnet in Write] Too many bytes to save starting from the Position indicate"},
        {2159, u"Error!! Too many Requests. Max requests "},
        {2161, u"Warning!! Characters outside Windows-1252 were written as \"?\" in the EDE file: %s"},
        {2344, u"Error row "},
        {2345, u"!! CobID must be between 0 and 2047"},
        {2346, u"!! CobID must be between 0x00000000 and 0x1FFFFFFF"},
        {2347, u"!! Dimension must be between 1 and 8"},
        {2348, u"!! TimeOut must be between 0 and 100000000 milliseconds"},
        {2349, u"!! Byte1 must be between 0 and "},
        {2350, u" or None"},
        {2351, u"!! Byte2 must be between 0 and "},
        {2357, u"!! Byte8 must be between 0 and "},
        {2447, u"Error row "},
        {2448, u"!! CobID must be between 0 and 2047"},
        {2449, u"!! CobID must be between 0x00000000 and 0x1FFFFFFF"},
        {2450, u"!! Dimension must be between 1 and 8"},
        {2451, u"!! Time must be between 0 and 100000000 milliseconds"},
        {2453, u" or None"},
        {2454, u"!! Byte2 must be between 0 and "},
        {2568, u"Error row "},
        {2569, u"!! [Receive PDO] COB-ID must be between 0x000 and 0x7FF"},
        {2570, u"!! [Receive PDO] Dimension must be between 1 and 8"},
        {2571, u"!! [Receive PDO] Address Byte1 must be between 0 and "},
        {2572, u"!! [Receive PDO] Address Byte2 must be between 0 and "},
        {2579, u"!! [Receive PDO] TimeOut must be between 0 and 65535"},
        {2580, u"!! [Transmit PDO] COB-ID must be between 0x000 and 0x7FF"},
        {2581, u"!! [Transmit PDO] Dimension must be between 1 and 8"},
        {2584, u"!! [Transmit PDO] Address Byte3 must be between 0 and "},
        {2589, u"!! [Transmit PDO] Address Byte8 must be between 0 and "},
        {2590, u"!! [Transmit PDO] Send Time must be between 0 and 100000000"},
        {2660, u"Error row "},
        {2661, u"!! [SDO Read] Device ID must be between 1 and 127"},
        {2662, u"!! [SDO Read] Index must be between 0x1000 and 0xFFFF"},
        {2663, u"!! [SDO Read] SubIndex must be between 0x00 and 0xFF"},
        {2664, u"!! [SDO Read] N Byte must be 1 or 2 or 4"},
        {2665, u"!! [SDO Read] Poll Time must be between 1 and 100000000"},
        {2666, u"!! [SDO Read] Address Byte1 must be between 0 and "},
        {2667, u"!! [SDO Read] Address Byte2 must be between 0 and "},
        {2669, u"!! [SDO Read] Address Byte4 must be between 0 and "},
        {2670, u"!! [SDO Write] Device ID must be between 1 and 127"},
        {2671, u"!! [SDO Write] Index must be between 0x1000 and 0xFFFF"},
        {2672, u"!! [SDO Write] SubIndex must be between 0x00 and 0xFF"},
        {2673, u"!! [SDO Write] N Byte must be 1 or 2 or 4"},
        {2674, u"!! [SDO Write] Poll Time must be between 0 and 100000000"},
        {2675, u"!! [SDO Write] Address Byte1 must be between 0 and "},
        {2677, u"!! [SDO Write] Address Byte3 must be between 0 and "},
        {2714, u"SDO in Read"},
        {2750, u"Error row "},
        {2751, u"!! [SDO in Read] Index must be between 0x2000 and 0x5FFF"},
        {2752, u"!! [SDO in Read] SubIndex must be between 0x00 and 0xFF"},
        {2753, u"!! [SDO in Read] N Byte must be 1 or 2 or 4"},
        {2754, u"!! [SDO in Read] Address Byte1 must be between 0 and "},
        {2755, u"!! [SDO in Read] Address Byte2 must be between 0 and "},
        {2758, u"!! [SDO in Write] Index must be between 0x2000 and 0x5FFF"},
        {2759, u"!! [SDO in Write] SubIndex must be between 0x00 and 0xFF"},
        {2760, u"!! [SDO in Write] N Byte must be 1 or 2 or 4"},
        {2763, u"!! [SDO in Write] Address Byte3 must be between 0 and "},
        {2764, u"!! [SDO in Write] Address Byte4 must be between 0 and "},
        {2766, u"!! [%s] Index %s uses SubIndex 0 together with other SubIndices (SubIndex 0 of such an index holds the number of its entries)"},
        {2835, u"Error in row "},
        {2836, u"!! Data Page must be 0 or 1"},
        {2837, u"!! PGN must be between 0x0000 and 0xFFFF"},
        {2838, u"!! Source Address must be between 0 and 239"},
        {2839, u"!! Start Byte must be between 0 and 1785"},
        {2840, u"!! Start Byte plus Number Bytes must be between 0 and 1785"},
        {2841, u"!! Start Byte and Number Bytes must be both compiled"},
        {2842, u"!! The Start Byte must be between 1 and 8"},
        {2843, u"!! The Number Bytes must be between 1 and 8"},
        {2844, u"!! The Number Bytes plus Start Byte must be minor of 9"},
        {2845, u"Error!! Too many bytes of data, the max number is "},
        {2846, u"!! Time(ms) must be between 0 and 10000000"},
        {2935, u"Error in row "},
        {2936, u"!! Priority must be between 0 and 7"},
        {2937, u"!! Data Page must be 0 or 1"},
        {2938, u"!! PGN must be between 0x00000 and 0x1FFFF"},
        {2939, u"!! Source Address must be between 0 and 255"},
        {2940, u"!! Num Byte must be between 0 and "},
        {2941, u"Error!! Too many bytes of data, the max number is "},
        {2942, u"!! Send Timer must be between 1 and 65535 ms"},
        {3031, u"Error in row "},
        {3032, u"!! PGN must be between 0x00000 and 0x1FFFF"},
        {3033, u"!! Source Address must be between 0 and 239"},
        {3034, u"!! Start Byte must be between 0 and 1785"},
        {3036, u"!! Start Byte must be between 0 and 223"},
        {3037, u"!! Start Byte plus Number Bytes must be between 0 and 223"},
        {3038, u"!! Start Byte and Number Bytes must be both compiled"},
        {3041, u"!! The Number Bytes plus Start Byte must be minor of 9"},
        {3042, u"Error!! Too many bytes of data, the max number is "},
        {3135, u"Error in row "},
        {3136, u"!! Priority must be between 0 and 7"},
        {3137, u"!! PGN must be between 0x00000 and 0x1FFFF"},
        {3138, u"!! Source Address must be between 0 and 239"},
        {3139, u"!! Num Byte must be between 0 and "},
        {3140, u"Error!! Too many bytes of data, the max number is "},
        {3141, u"!! Send Timer must be between 1 and 65535 ms"},
        {3260, u"Error row "},
        {3261, u"!! [SNMP Read] Type must be selected"},
        {3262, u"!! [SNMP Read] Time must be between 1 and 1000000000 ms"},
        {3263, u"!! [SNMP Read] Position must be selected"},
        {3264, u"!! [SNMP Read] Start Bit must be selected"},
        {3265, u"!! [SNMP Read] Start Bit must be 0 if Type is String"},
        {3266, u"!! [SNMP Read] Num Bits/Bytes must be between 1 and 64 bits"},
        {3267, u"!! [SNMP Read] Num Bits/Bytes must be between 1 and 16 bytes"},
        {3268, u"!! [SNMP Read] IP Address must be a valid TCP IP Address (Ex. 192.168.1.125)"},
        {3269, u"!! [SNMP Write] Type must be selected"},
        {3272, u"!! [SNMP Write] Start Bit must be 0 if Type is String"},
        {3273, u"!! [SNMP Write] Num Bits/Bytes must be between 1 and 64 bits"},
        {3276, u"!! [SNMP Read] Community Name is not correct (allowed characters are \"a\"..\"z\", \"A\"..\"Z\" and \"0\"..\"9\")"},
        {3277, u"!! [SNMP Read] Description is not correct (allowed characters are \"a\"..\"z\", \"A\"..\"Z\" and \"0\"..\"9\"). First character must be a letter and must be lowercase"},
        {3278, u"!! [SNMP Write] Community Name is not correct (allowed characters are \"a\"..\"z\", \"A\"..\"Z\" and \"0\"..\"9\")"},
        {3279, u"!! [SNMP Write] Descrtiption is not correct (allowed characters are \"a\"..\"z\", \"A\"..\"Z\" and \"0\"..\"9\"). First character must be a letter and must be lowercase"},
        {3280, u"Error!! The Descriptions must be all differents"},
        {3285, u"!! [SNMP Read] Conversion must be selected"},
        {3286, u"!! [SNMP Write] Conversion must be selected"},
        {3351, u"Error row "},
        {3352, u"!! [MQTT Publish] Data Type must be selected"},
        {3353, u"!! [MQTT Publish] Dimension must be equal to 1 or 2 or 4 or 8"},
        {3354, u"!! [MQTT Publish] Dimension must be equal to 4 or 8"},
        {3355, u"!! [MQTT Publish] Dimension must be major of 0"},
        {3356, u"!! [MQTT Publish] Position must be beetween 0 and "},
        {3359, u"!! [MQTT Subscribe] Dimension must be equal to 4 or 8"},
        {3361, u"!! [MQTT Subscribe] Position must be beetween 0 and "},
        {3378, u"!! [MQTT Publish] Template not Correct, Check the Keywords"},
        {3380, u"!! [MQTT Subscribe] Template not Correct, Check the Keywords"},
        {3389, u"!! [MQTT Publish] Time(ms) must be between 1 and 1000000000"},
        {3523, u"Error row "},
        {3524, u"!! Sentence must be valid. Select from List"},
        {3525, u"!! Serial Channel must be valid. Select from List"},
        {3526, u"!! Sentence and Serial Channel cannot be equal. See rows "},
        {3530, u"!! Index Must be Between 1 and 10"},
        {3633, u"Error row "},
        {3634, u"!! Serial Channel Must be Selected"},
        {3635, u"!! Sentence Must be Selected"},
        {3636, u"!! Data Field Must be Selected"},
        {3637, u"!! Post Operation Must be Selected"},
        {3638, u"!! Position Must be Between 0 and "},
        {3642, u"!! Index Must be Between 1 and 10"},
        {3643, u"!! Index Must be Between 1 and 50"},
        {3644, u"!! Index Must be Between 1 and 36"},
        {3645, u"!! Index Must be Between 1 and 9"},
        {3733, u"Are you sure to delete the Row number %d"},
        {3751, u"Error row "},
        {3752, u"!! [%s] The Length of an Array must be between 1 and %d bytes (a process data entry holds at most 255 bits)"},
    };
    // Each index is checked on its own, so one reworded text reports only its index.
    for (const auto& [index, text] : messages)
        EXPECT_EQ(Lang_English(index), QString::fromUtf16(text)) << index;
}

TEST(LangEnglish, RefillsFromScratch)
{
    Load_Lang_English();
    // Both a changed entry and an added one.
    Lang.SetStrings(5, QStringLiteral("changed"));
    Lang.Add(QStringLiteral("extra"));
    // Reloading must rebuild the table: the added entry is gone, Count is 3800 again and index 5
    // has its English text back.
    Load_Lang_English();
    EXPECT_EQ(Lang.Count(), 3800);
    EXPECT_EQ(Lang.Strings(5), QLatin1String("Step 5"));
}

TEST(ReadLangFile, EachEncodingChangesExactlyTheNamedEntries)
{
    // The same lines in ANSI, UTF-8 and UTF-16 of both byte orders must give the same changes.
    for (const char* name : {"Lingua_ansi.lng", "Lingua_utf8.lng", "Lingua_utf16le.lng", "Lingua_utf16be.lng"}) {
        SCOPED_TRACE(name);
        // Each file is read over a freshly loaded English table, so changes from the previous file
        // cannot add up.
        Load_Lang_English();
        Read_Lang_File(testpaths::Fixture(QStringLiteral("lang/") + QLatin1String(name)));
        // Reading changes texts only; it never adds or removes entries.
        EXPECT_EQ(Lang.Count(), 3800);
        EXPECT_EQ(ChangedEntries(), LinguaChanges());
    }
}

TEST(ReadLangFile, LineRules)
{
    struct Case {
        const char* line;
        int index;            // the entry the line should set, or -1 for none
        const char16_t* text;
    };
    // The form is "STR", a decimal index below 3800, then "=". Blanks around "=" are trimmed and
    // everything after the first "=" is kept. "/#/" starts a note that ends the text, even between
    // quote marks, as " a" shows. Pilcrow marks keep blanks: only the text between the first two
    // survives, and a single mark cuts off what follows it.
    const Case cases[] = {
        {"STR12 = Text", 12, u"Text"},
        {"STR12=Text", 12, u"Text"},
        {"STR12   =   Text   ", 12, u"Text"},
        {"  \t STR12 = Text", 12, u"Text"},
        {"STR0 = x = y", 0, u"x = y"},
        {"STR3799 = Last", 3799, u"Last"},
        {"STR12 = Text /#/ note /#/ more", 12, u"Text"},
        {"STR12 = \u00B6 \u00B6", 12, u" "},
        {"STR12 = \u00B6\u00B6", 12, u""},
        {"STR12 = \u00B6 a /#/ b\u00B6", 12, u" a"},
        {"STR12 = \u00B6 kept \u00B6 dropped \u00B6", 12, u" kept "},
        {"STR12 = head\u00B6tail", 12, u"head"},
        {"STR12 = tab\tinside", 12, u"tab\tinside"},
        // Where the program added a text at an index the texts once kept
        // blank, a file made before holds a blank there: English stays.
        {"STR208 = \u00B6 \u00B6", -1, nullptr},
        {"STR209 = \u00B6\u00B6", -1, nullptr},
        {"STR210 = \u00B6  \u00B6", -1, nullptr},
        {"STR61 = \u00B6 \u00B6", -1, nullptr},
        {"STR1312 = \u00B6\u00B6", -1, nullptr},
        {"STR62 = \u00B6 \u00B6", -1, nullptr},
        {"STR211 = \u00B6 \u00B6", -1, nullptr},
        {"STR220 = \u00B6\u00B6", -1, nullptr},
        {"STR222 = \u00B6 \u00B6", -1, nullptr},
        {"STR209 = Aperta senza blocco", 209, u"Aperta senza blocco"},
        {"STR63 = \u00B6\u00B6", 63, u""},
        {"STR12 =", -1, nullptr},
        {"STR12 =     ", -1, nullptr},
        {"STR12 = /#/ only a comment", -1, nullptr},
        {"STR3800 = out of range", -1, nullptr},
        {"STR99999999999 = too big", -1, nullptr},
        {"STR-1 = negative", -1, nullptr},
        {"str12 = lower case", -1, nullptr},
        {"Str12 = mixed case", -1, nullptr},
        {"STR12 without equals", -1, nullptr},
        {"STRx = no number", -1, nullptr},
        {"STR = no number", -1, nullptr},
        {"STR1 2 = two numbers", -1, nullptr},
        {"; STR12 = commented out", -1, nullptr},
        {"", -1, nullptr},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // One file, rewritten for every case.
    const QString file = dir.filePath(QStringLiteral("case.lng"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const QString line = QString::fromUtf8(c.line);
        // Each line gets a CRLF ending and is encoded as UTF-8 through the text codec, so the
        // pilcrow marks reach the file as UTF-8.
        WriteFile(file, textcodec::EncodeText(line + QStringLiteral("\r\n"), textcodec::TTextEncoding::teUtf8, true));
        // English is reloaded first so only this line's effect is measured.
        Load_Lang_English();
        Read_Lang_File(file);
        // A case with index -1 expects no change at all, so the whole table must still equal
        // English.
        Changes expected;
        if (c.index >= 0)
            expected[c.index] = QString::fromUtf16(c.text);
        EXPECT_EQ(ChangedEntries(), expected);
    }
}

TEST(ReadLangFile, LaterLineWinsAndOnlyTextLinesCount)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("repeat.lng"));
    // Lines end in "\n", "\r" and "\r\n" alike, and each ending splits a line. STR1 is set twice
    // and the later "uno" wins. The heading line is skipped, and the final "STR1 =" without text
    // does not undo the earlier value.
    WriteFile(file, QByteArray("STR1 = one\nSTR2 = two\rSTR1 = uno\r\n[heading]\nSTR1 =\n"));
    Load_Lang_English();
    Read_Lang_File(file);
    EXPECT_EQ(ChangedEntries(), (Changes{{1, QStringLiteral("uno")}, {2, QStringLiteral("two")}}));
}

TEST(ReadLangFile, WithoutMarkTheBytesAreWindows1252)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("nomark.lng"));
    // UTF-8 bytes without a mark read as two Windows-1252 characters each.
    WriteFile(file, QByteArray("STR0 = D\xC3\xA9" "but\r\nSTR1 = \x80\xB6 x \xB6\r\n"));
    Load_Lang_English();
    Read_Lang_File(file);
    EXPECT_EQ(ChangedEntries(), (Changes{{0, QStringLiteral("DÃ©but")}, {1, QStringLiteral("€")}}));
}

TEST(ReadLangFile, UnreadableOrForeignFilesLeaveEnglish)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 4096 bytes from a fixed arithmetic pattern, written as a language file.
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary.append(char((i * 131 + 7) % 256));
    WriteFile(dir.filePath(QStringLiteral("binary.lng")), binary);
    // A directory bearing a language file's name.
    QDir(dir.path()).mkdir(QStringLiteral("folder.lng"));
    // Neither the missing file, nor the binary one, nor the directory may change the table or its
    // size.
    for (const char* name : {"missing.lng", "binary.lng", "folder.lng"}) {
        SCOPED_TRACE(name);
        Load_Lang_English();
        Read_Lang_File(dir.filePath(QLatin1String(name)));
        EXPECT_EQ(Lang.Count(), 3800);
        EXPECT_TRUE(ChangedEntries().empty());
    }
    // Before the English texts are filled no index is accepted.
    Lang.Clear();
    Lang_Count = 0;
    Read_Lang_File(testpaths::Fixture(QStringLiteral("lang/Lingua_utf8.lng")));
    EXPECT_EQ(Lang.Count(), 0);
}

class LoadLanguageTest : public ShellTest {
protected:
    // Each test gets a language folder holding the UTF-16LE fixture under the name "Lingua.lng".
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(Path_Language));
        ASSERT_TRUE(QFile::copy(testpaths::Fixture(QStringLiteral("lang/Lingua_utf16le.lng")),
                                Path_Language + QStringLiteral("/Lingua.lng")));
    }
    // An English.lng whose only line sets text 0 to "Start", so a case can see whether that file
    // was read.
    void AddEnglishFile()
    {
        WriteFile(Path_Language + QStringLiteral("/English.lng"), QByteArray("STR0 = Start\r\n"));
    }
};

// An installed copy: the shipped languages in the program folder, the
// user's own in the data folder; the shipped file of a name comes first.
TEST_F(LoadLanguageTest, LanguagesComeFromTheShippedAndTheUsersFolder)
{
    const String Exe = Path_Exe;
    // The second argument sets a separate user folder, from which Path_User_Language is taken.
    Set_Program_Folders(Exe, Exe + QStringLiteral("/user"));
    ASSERT_TRUE(QDir().mkpath(Path_User_Language));
    WriteFile(Path_User_Language + QStringLiteral("/Mine.lng"), QByteArray("STR0 = Mine\r\n"));
    // A file in the user folder whose name differs from the shipped Lingua.lng only in case.
    WriteFile(Path_User_Language + QStringLiteral("/LINGUA.lng"), QByteArray("STR0 = Not shipped\r\n"));
    // The shipped folder is searched first.
    EXPECT_EQ(Language_Folders(), QStringList({Path_Language, Path_User_Language}));
    // "Mine" exists only in the user folder and is found there. "Lingua" gets the shipped file's
    // text 0, not "Not shipped" from the user's LINGUA.lng.
    for (const auto& [Name, Text0] : {std::pair{"Mine", "Mine"}, std::pair{"Lingua", "Début"}}) {
        Language_Name = QString::fromUtf8(Name);
        Load_Language();
        EXPECT_EQ(Language_Name, QString::fromUtf8(Name));
        EXPECT_EQ(Lang.Strings(0), QString::fromUtf8(Text0));
    }
    // Without a second argument only the shipped folder is searched.
    Set_Program_Folders(Exe);
    EXPECT_EQ(Language_Folders(), QStringList({Path_Language}));
}

TEST_F(LoadLanguageTest, ChoosesTheFileOrFallsBackToEnglish)
{
    struct Case {
        const char* name;
        bool englishFile;          // English.lng present
        const char* resultName;    // Language_Name afterwards
        const char* text0;         // text 0 afterwards
        int changed;               // number of changed entries
    };
    // A name without a file falls back to "English": read from English.lng when present (text 0
    // "Start", one change), built in otherwise. An empty name does the same. A name with a path is
    // refused even though it leads to the real file. "LINGUA" finds Lingua.lng and keeps the
    // spelling it was given.
    const Case cases[] = {
        {"Lingua", false, "Lingua", "Début", int(LinguaChanges().size())},
        {"Lingua", true, "Lingua", "Début", int(LinguaChanges().size())},
        {"Removed", false, "English", "Begin", 0},
        {"Removed", true, "English", "Start", 1},
        {"", true, "English", "Start", 1},
        {"../LANGUAGE/Lingua", false, "English", "Begin", 0},
        {"LINGUA", false, "LINGUA", "Début", int(LinguaChanges().size())},
        {"English", true, "English", "Start", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.englishFile ? " with English.lng" : ""));
        // English.lng is removed before every case and written back only where the case asks for
        // it.
        QFile::remove(Path_Language + QStringLiteral("/English.lng"));
        if (c.englishFile)
            AddEnglishFile();
        // A previous language must not leak into the next load.
        Language_Name = QStringLiteral("Lingua");
        Load_Language();
        Language_Name = QString::fromUtf8(c.name);
        Load_Language();
        EXPECT_EQ(Language_Name, QString::fromUtf8(c.resultName));
        // Every load keeps 3800 entries.
        EXPECT_EQ(Lang.Count(), 3800);
        EXPECT_EQ(Lang.Strings(0), QString::fromUtf8(c.text0));
        EXPECT_EQ(int(ChangedEntries().size()), c.changed);
    }
}

// The build ships the built-in texts as "English.lng" in the program
// folder's "LANGUAGE", so that English stays among the languages offered.
// Read over a table of other texts, it gives back all 3800 exactly.
TEST_F(LoadLanguageTest, TheShippedEnglishFileHoldsExactlyTheBuiltInTexts)
{
    // CFG_ENGLISH_LNG gives the path of the shipped file; the test stops if the file is absent.
    const QString Shipped = QStringLiteral(CFG_ENGLISH_LNG);
    ASSERT_TRUE(QFile::exists(Shipped)) << Shipped.toStdString();
    Load_Lang_English();
    // Every entry is first set to "other i", so any index the file leaves untouched differs from
    // English afterwards.
    for (int i = 0; i < Lang.Count(); ++i)
        Lang.SetStrings(i, QStringLiteral("other %1").arg(i));
    Read_Lang_File(Shipped);
    ASSERT_EQ(Lang.Count(), 3800);
    int same = 0;
    for (int i = 0; i < Lang.Count(); ++i) {
        const bool equal = Lang.Strings(i) == Lang_English(i);
        same += equal;
        EXPECT_TRUE(equal) << i << ": \"" << Lang.Strings(i).toStdString() << "\"";
        // Stops at the first mismatch so one index is reported instead of thousands; same then
        // shows how far the match went.
        if (!equal)
            break;
    }
    EXPECT_EQ(same, 3800);

    // Back from another language to English.
    ASSERT_TRUE(QFile::copy(Shipped, Path_Language + QStringLiteral("/English.lng")));
    Language_Name = QStringLiteral("Lingua");
    Load_Language();
    // Lingua must have changed the table, or the return to English below would prove nothing.
    ASSERT_FALSE(ChangedEntries().empty());
    Language_Name = QStringLiteral("English");
    Load_Language();
    EXPECT_EQ(Language_Name, QStringLiteral("English"));
    // Loading English must undo every Lingua change.
    EXPECT_TRUE(ChangedEntries().empty());
}

// The table's source is edited by hand: every entry's marker names the
// index it really has, so a line added or removed in the middle is caught.
TEST(EnglishTable, EachMarkerNamesItsPosition)
{
    // The table's source is found relative to the fixtures folder, two levels up and into src.
    QFile source(testpaths::Fixtures() + QStringLiteral("/../../src/shellcore/ULang_English.cpp"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << source.fileName().toStdString();
    // Matches lines that begin, after blanks, with a comment holding a decimal number and then a
    // u" string; every other line is skipped.
    const QRegularExpression marker(QStringLiteral(R"(^\s*/\* (\d+) \*/ u")"));
    int entries = 0;
    while (!source.atEnd()) {
        const QRegularExpressionMatch match = marker.match(QString::fromUtf8(source.readLine()));
        if (!match.hasMatch())
            continue;
        // The number must equal the count of entries seen so far. ASSERT stops at the first
        // misplaced entry, since every later one would be off too.
        ASSERT_EQ(match.captured(1).toInt(), entries) << "the entry at position " << entries;
        ++entries;
    }
    // The total must equal Lang_English_Count.
    EXPECT_EQ(entries, Lang_English_Count);
}

TEST(LangFormat, FallsBackToEnglishWhenTheTranslationDoesNotFit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("patterns.lng"));
    // Each pattern replaces one of the texts 1277 to 1282 or 3733. The first six are then
    // formatted with the arguments 3, "7" and "1".
    WriteFile(file, textcodec::EncodeText(QStringLiteral(
                          "STR1277 = Kanal #%.2d: Index %s, Subindex %s\r\n"
                          "STR1278 = Kanal #%s: Index %s\r\n"             // %s for a number
                          "STR1279 = Kanal #%.2d: %s %s %s\r\n"           // one more than given
                          "STR1280 = Index %1:s, Subindex %2:s, Kanal %0:d\r\n"
                          "STR1281 = Kanal ohne Nummer\r\n"
                          "STR1282 = Kanal #%.2d %\r\n"                   // cut placeholder
                          "STR3733 = Zeile %d %p\r\n"),
                      textcodec::TTextEncoding::teUtf8, true));
    Load_Lang_English();
    Read_Lang_File(file);

    struct Case {
        int index;
        const char* expected;
    };
    // A translation is used when its fields fit the arguments: 1277 as written, 1280 with
    // positional "%1:s" fields in a new order, 1281 with no field at all. A %s where a number is
    // given, one field more than given, or a cut "%" at the end falls back to the English pattern.
    const Case cases[] = {
        {1277, "Kanal #03: Index 7, Subindex 1"},
        {1278, "Error in Channel #03!! Variable Index 7 and SubIndex 1 Value Error"},
        {1279, "Error in Channel #03!! Variable Index 7 and SubIndex 1 SubIndex not exists"},
        {1280, "Index 7, Subindex 1, Kanal 3"},
        {1281, "Kanal ohne Nummer"},
        {1282, "Error in Channel #03!! Variable Index 7 and SubIndex 1 cannot be embty"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LangFormat(c.index, {3, QStringLiteral("7"), QStringLiteral("1")}), QString::fromUtf8(c.expected))
            << c.index;
    // 3733 gets only the number 12. Its translation also holds %p, so the English text is used.
    EXPECT_EQ(LangFormat(3733, {12}), QLatin1String("Are you sure to delete the Row number 12"));
}

// One line of a language file must not take the program's memory: a text
// that would grow too large falls back to the built-in pattern.
TEST(LangFormat, ATranslationThatWouldGrowTooLargeFallsBackToEnglish)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("huge.lng"));
    // 20000 copies of the nine-character field "%0:65535d", each asking for a width of 65535, so
    // formatting would give 65535 x 20000, about 1.3 billion characters.
    WriteFile(file, "STR1700 = " + QByteArray("%0:65535d").repeated(20000) + "\r\n");
    Load_Lang_English();
    Read_Lang_File(file);
    // The file is read in full: 9 x 20000 = 180000 characters.
    ASSERT_EQ(Lang.Strings(1700).size(), 9 * 20000);
    // LangFormat returns the English text for index 1700 instead, with the number shown as "03".
    EXPECT_EQ(LangFormat(1700, {3}), QLatin1String("Error in Channel #03!! Must Select an IODD file for use this channel"));
}

TEST(LangFormat, RaisesOnlyForFaultsOfTheCaller)
{
    Load_Lang_English();
    // An index outside the table (3800 or -1) raises EListError, and text given for a %d field
    // raises EConvertError. These are faults of the caller, not of a language file.
    EXPECT_THROW(LangFormat(3800, {1}), EListError);
    EXPECT_THROW(LangFormat(-1, {1}), EListError);
    EXPECT_THROW(LangFormat(3733, {QStringLiteral("not a number")}), EConvertError);
    // A table not loaded yet still gives the English pattern.
    Lang.Clear();
    EXPECT_EQ(LangFormat(3733, {4}), QLatin1String("Are you sure to delete the Row number 4"));
}

TEST_F(LoadLanguageTest, DumpWritesOneLinePerText)
{
    Language_Name = QStringLiteral("Lingua");
    Load_Language();
    // An entry with CR LF, CR and LF line breaks.
    Lang.SetStrings(20, QStringLiteral("two\r\nlines\rand\nmore"));
    // Lang_Dump gives one line per index: the index, a tab and the text.
    const QStringList lines = Lang_Dump();
    ASSERT_EQ(lines.size(), 3800);
    EXPECT_EQ(lines[0], QStringLiteral("0\tDébut"));
    // An empty text still gives its line, which ends at the tab.
    EXPECT_EQ(lines[7], QStringLiteral("7\t"));
    EXPECT_EQ(lines[11], QStringLiteral("11\tOpened Configuration of the Converter : "));
    // Line breaks are written as a backslash followed by r or n, so each text stays on one line.
    EXPECT_EQ(lines[20], QStringLiteral("20\ttwo\\r\\nlines\\rand\\nmore"));
    EXPECT_EQ(lines[3799], QStringLiteral("3799\tlast text"));
}

// The sequence of the program's start and of cfgtool lang-dump: settings,
// then the language they name; a removed language is saved back as English.
TEST_F(LoadLanguageTest, SettingsNameTheLanguage)
{
    struct Case {
        const char* name;
        const char* line0;   // first line of the dump
        const char* saved;   // the language the settings keep afterwards
    };
    // "Removed" has no file, so its dump starts with the built-in English text and the settings
    // save "English" back.
    const Case cases[] = {{"Lingua", "0\tDébut", "Lingua"}, {"Removed", "0\tBegin", "English"}};
    for (const auto& [name, line0, saved] : cases) {
        SCOPED_TRACE(name);
        // The settings file names only the last language.
        WriteFile(Settings_File(), QByteArray("<Conf_Settings><lastlang><language>") + name
                                       + "</language></lastlang></Conf_Settings>");
        Read_Settings();
        Load_Language();
        const QStringList lines = Lang_Dump();
        ASSERT_EQ(lines.size(), 3800);
        EXPECT_EQ(lines[0], QString::fromUtf8(line0));
        // Writing must succeed before the result is read back.
        ASSERT_TRUE(Write_Settings());
        // Cleared so the name checked next comes from the file just written.
        Language_Name.clear();
        Read_Settings();
        EXPECT_EQ(Language_Name, QLatin1String(saved));
    }
}

} // namespace ulanguage_test
