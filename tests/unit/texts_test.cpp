/*
 * Checks the text tables in two ways: textEntry reads a language's own entry and gives null where
 * it has none, while textGet answers for the current language and falls back to English, then to
 * an empty text. Some tests pin exact wording and the ids each language lacks; others decode the
 * UTF-8 bytes and hold the entries to the fonts' characters and a length per group. The current
 * language is shared state, changed by textSetLanguage or loaded from the fake store, so the
 * fixture resets the port before each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/params.h"
#include "core/texts/texts.h"
#include "gfx/text.h"
#include "tests/support/fakeport.h"

namespace {

// Arrays such as missing, Row::texts and names are indexed by these values, not by position in
// this list, so their rows must keep the numeric order of the Language constants.
const int32_t Languages[] = {Language::English, Language::Belarusian, Language::Russian,
                             Language::Turkish, Language::Ukrainian};

// Both ends are included: range(20, 23) gives 20, 21, 22 and 23.
std::set<int> range(int first, int last)
{
    std::set<int> s;
    for (int i = first; i <= last; ++i)
        s.insert(i);
    return s;
}

std::set<int> join(std::initializer_list<std::set<int>> parts)
{
    std::set<int> s;
    for (const auto& p : parts)
        s.insert(p.begin(), p.end());
    return s;
}

// Code points of a UTF-8 text; -1 marks a malformed or overlong sequence.
std::vector<long> decode(const char* text)
{
    std::vector<long> out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        unsigned char b = *p++;
        // The leading bits of the first byte give the number of continuation bytes: 0xD0 is
        // 110xxxxx, so one follows. A stray continuation byte such as 0x9D matches no pattern and
        // gives -1.
        int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0) {
            out.push_back(-1);
            continue;
        }
        // The mask keeps 5, 4 or 3 payload bits as the sequence grows. For D0 9D, 0xD0 & 0x1F is
        // 0x10, then (0x10 << 6) | 0x1D gives 0x41D, the letter Н.
        long cp = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int i = 0; i < extra; ++i) {
            // The offending byte is left unread, so decoding resumes with it as a new first byte.
            // The terminating zero fails this test too, which keeps a cut-off sequence from
            // running past the end of the text.
            if ((*p & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (*p++ & 0x3F);
        }
        // Smallest code point that needs each length; anything lower is overlong. C0 80 decodes to
        // 0, below 0x80, and is recorded as -1.
        const long minimum[] = {0, 0x80, 0x800, 0x10000};
        out.push_back(ok && cp >= minimum[extra] ? cp : -1);
    }
    return out;
}

bool fontsHold(long cp)
{
    static const std::set<long> extra = {
        0xAB, 0xB0, 0xB1, 0xB7, 0xBB,                                   // « ° ± · »
        0xC7, 0xD6, 0xDC, 0xE7, 0xF6, 0xFC,                             // Ç Ö Ü ç ö ü
        0x11E, 0x11F, 0x130, 0x131, 0x15E, 0x15F,                       // Ğ ğ İ ı Ş ş
        0x401, 0x404, 0x406, 0x407, 0x40E,                              // Ё Є І Ї Ў
        0x451, 0x454, 0x456, 0x457, 0x45E,                              // ё є і ї ў
        0x490, 0x491,                                                   // Ґ ґ
    };
    // The ranges cover printable ASCII and the letters А to я; other characters must be in the
    // set. A -1 from decode meets none of these conditions, so malformed UTF-8 fails the font test
    // as well.
    return (cp >= 0x20 && cp <= 0x7E) || (cp >= 0x410 && cp <= 0x44F) || extra.count(cp);
}

class TextsTest : public ::testing::Test {
protected:
    void SetUp() override { fake::resetAll(); }
};

TEST_F(TextsTest, EnglishGroupsStartAndEndWhereCallersExpect)
{
    // Named constants pin where a group starts, bare numbers pin ids further on, such as 6 for the
    // last weekday. A text inserted or removed in between shifts the later ones and shows up here.
    struct Case {
        uint16_t id;
        const char* text;
    } cases[] = {
        {TextId::Weekday, "SUNDAY"},          {6, "SATURDAY"},
        {TextId::AudioParam, "Volume"},       {15, "Preamp"},
        {TextId::Switch, "OFF"},              {17, "ON"},
        {TextId::EditorTitle, "FM station name"},
        {TextId::TunerChip, "No"},            {23, "TEST"},
        {TextId::Band, "US/Europe FM"},       {27, "East Europe FM"},
        {TextId::Step, "50kHz"},              {30, "200kHz"},
        {TextId::Deemphasis, "50us"},         {32, "75us"},
        {TextId::TunerMode, "Grid"},          {35, "Scan"},
        {TextId::SpectrumMode, "Stereo"},     {38, "Waterfall"},
        {TextId::AudioProc, "No"},            {42, "PT232x"},        {44, "TEST"},
        {TextId::LanguageName, "English"},    {49, "Українська"},
        {TextId::InputKind, "Tuner"},         {67, "Cassete"},       {70, "Mixer"},
        {TextId::MenuItem, "Up menu"},        {74, "Mute & Stby pins"}, {82, "Input 0"},
        {89, "Input 7"},                      {93, "Deemphasys"},    {98, "Volume"},
        {103, "Encoder resolution"},          {104, "Switch standby"}, {111, "Digit 0"},
        {120, "Digit 9"},                     {122, "OK"},           {136, "3D-effect"},
        {143, "Flash forward"},               {144, "Timer"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(textEntry(Language::English, c.id), nullptr) << "id " << c.id;
        EXPECT_STREQ(textEntry(Language::English, c.id), c.text) << "id " << c.id;
    }
}

TEST_F(TextsTest, EachLanguageLeavesExactlyTheDocumentedIdsToEnglish)
{
    const std::set<int> unused = join({range(50, 57), range(145, 159)});
    // One set per language, indexed by its value. Comparing whole sets catches both a translation
    // that vanished and one added without updating the list. Turkish lacks 61 and 63, for example,
    // but has its own 62.
    const std::set<int> missing[] = {
        unused,
        join({unused, range(20, 23), range(40, 43), range(45, 49), range(61, 63)}),
        join({unused, range(20, 23), range(40, 43), range(45, 49), range(61, 63)}),
        join({unused, {14, 25, 61, 63}, range(20, 23), range(28, 32), range(40, 49), range(139, 144)}),
        join({unused, range(20, 27), range(40, 43), range(45, 49), range(61, 63), range(104, 144)}),
    };
    for (int32_t lang : Languages) {
        std::set<int> nulls;
        for (int id = 0; id < TextId::Count; ++id)
            if (!textEntry(lang, static_cast<uint16_t>(id)))
                nulls.insert(id);
        EXPECT_EQ(nulls, missing[lang]) << "language " << lang;
    }
}

TEST_F(TextsTest, SampleRowsReadAsGiven)
{
    struct Row {
        uint16_t id;
        const char* texts[Language::Count];  // null: the language has none of its own
    } rows[] = {
        {0, {"SUNDAY", "НЯДЗЕЛЯ", "ВОСКРЕСЕНЬЕ", "PAZAR", "НЕДІЛЯ"}},
        {7, {"Volume", "Гучнасць", "Громкость", "Volum", "Гучність"}},
        {16, {"OFF", "ВЫКЛ", "ВЫКЛ", "Kapalı", "ВИМКН"}},
        {17, {"ON", "УКЛ", "ВКЛ", "Açık", "ВКЛ"}},
        {18, {"FM station name", "Назва FM станцыі", "Имя FM станции", "FM Radyo İsimleri:", "Ім'я FM станції"}},
        {28, {"50kHz", "50кГц", "50кГц", nullptr, "50кГц"}},
        {44, {"TEST", "ТЭСТ", "ТЕСТ", nullptr, "ТЕСТ"}},
        {62, {"DVD", nullptr, nullptr, "DVD Seti", nullptr}},
        {104, {"Switch standby", "Рэжым чакання", "Режим ожидания", "Bekleme Butonu", nullptr}},
    };
    for (const Row& r : rows) {
        for (int32_t lang : Languages) {
            SCOPED_TRACE(testing::Message() << "id " << r.id << ", language " << lang);
            const char* entry = textEntry(lang, r.id);
            // A null in the row demands two things: no entry of the language's own, and the
            // English text from textGet. For id 62 Russian reads "DVD" this way, while Turkish has
            // "DVD Seti".
            if (!r.texts[lang]) {
                EXPECT_EQ(entry, nullptr);
                textSetLanguage(lang);
                EXPECT_STREQ(textGet(r.id), r.texts[Language::English]);
            } else {
                ASSERT_NE(entry, nullptr);
                EXPECT_STREQ(entry, r.texts[lang]);
            }
        }
    }
}

// The amended texts: spaced abbreviations, the bass keys named as the bass parameter is,
// the current Ukrainian spelling and the Turkish names of what the items do.
TEST_F(TextsTest, AmendedTextsReadAsGiven)
{
    const struct {
        int32_t language;
        uint16_t id;
        const char* text;
    } rows[] = {
        {Language::Russian, 27, "Вост. Европа FM"},
        {Language::Belarusian, 27, "Усх. Еўропа FM"},
        {Language::Russian, 128, "Низкие +"},
        {Language::Russian, 129, "Низкие -"},
        {Language::Belarusian, 128, "Нізкія +"},
        {Language::Belarusian, 129, "Нізкія -"},
        {Language::Ukrainian, 68, "Проєктор"},
        {Language::Ukrainian, 100, "Яскравість очікування"},
        {Language::Turkish, 102, "Ekranı Döndür"},
        {Language::Turkish, 99, "Spektrum Modu"},
        {Language::Turkish, 95, "Mono Zorla"},
    };
    for (const auto& r : rows) {
        ASSERT_NE(textEntry(r.language, r.id), nullptr) << "language " << r.language << ", id " << r.id;
        EXPECT_STREQ(textEntry(r.language, r.id), r.text) << "language " << r.language << ", id " << r.id;
    }
    // The bass keys use the bass parameter's own word.
    EXPECT_EQ(std::string(textEntry(Language::Russian, 128)).rfind(textEntry(Language::Russian, 8), 0), 0u);
    // A search by rfind from position 0 can match only at the very beginning, so 0 means the key's
    // name starts with the text of id 8; otherwise the result is npos.
    EXPECT_EQ(std::string(textEntry(Language::Belarusian, 128)).rfind(textEntry(Language::Belarusian, 8), 0), 0u);
}

TEST_F(TextsTest, MissingTextsFallBackToEnglish)
{
    // Ids a language lacks are mixed with ids it has, because the fallback works per text and not
    // per language: Belarusian takes 43 from English but has its own 44.
    struct Case {
        int32_t language;
        uint16_t id;
        const char* text;
    } cases[] = {
        {Language::Ukrainian, 104, "Switch standby"},
        {Language::Ukrainian, 0, "НЕДІЛЯ"},
        {Language::Ukrainian, 24, "US/Europe FM"},
        {Language::Turkish, 14, "Subwoofer"},
        {Language::Turkish, 7, "Volum"},
        {Language::Turkish, 98, "Tuner Ses Ayarı"},
        {Language::Turkish, 144, "Timer"},
        {Language::Russian, 61, "Bluetooth"},
        {Language::Russian, 21, "Si4703"},
        {Language::Belarusian, 43, "TDA7418"},
        {Language::Belarusian, 44, "ТЭСТ"},
        {Language::English, 7, "Volume"},
    };
    for (const Case& c : cases) {
        textSetLanguage(c.language);
        EXPECT_EQ(textLanguage(), c.language);
        EXPECT_STREQ(textGet(c.id), c.text) << "language " << c.language << ", id " << c.id;
    }
}

TEST_F(TextsTest, EnglishUntilTheStoredLanguageIsLoaded)
{
    // The exact value before loading is left open; it only has to lie outside the valid languages,
    // and textGet must still answer in English.
    EXPECT_TRUE(textLanguage() < 0 || textLanguage() >= Language::Count);
    EXPECT_STREQ(textGet(0), "SUNDAY");
}

TEST_F(TextsTest, StoredLanguageIsReadAsSigned16Bit)
{
    // The stored word is read as signed and kept even when no such language exists: 0x8001 becomes
    // 32769 - 65536 = -32767. 0x0103 must stay 259, because its low byte alone would be 3,
    // Turkish. With nothing stored the result is 0, English.
    struct Case {
        bool stored;
        uint16_t value;
        int32_t language;
        const char* sunday;
    } cases[] = {
        {false, 0, 0, "SUNDAY"},          {true, 2, 2, "ВОСКРЕСЕНЬЕ"},   {true, 4, 4, "НЕДІЛЯ"},
        {true, 7, 7, "SUNDAY"},           {true, 0xFFFF, -1, "SUNDAY"},  {true, 0x8001, -32767, "SUNDAY"},
        {true, 0x7FFF, 32767, "SUNDAY"},  {true, 5, 5, "SUNDAY"},        {true, 0x0103, 259, "SUNDAY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        fake::store().clear();
        if (c.stored)
            fake::store()[ParamId::Language] = c.value;
        textLoadLanguage();
        EXPECT_EQ(textLanguage(), c.language);
        EXPECT_STREQ(textGet(0), c.sunday);
    }
}

TEST_F(TextsTest, LanguageNamesReadTheSameInEveryLanguage)
{
    const char* names[] = {"English", "Беларуская", "Русский", "Türkçe", "Українська"};
    // The values -1 and 7 are not valid languages. Ids 45 to 49 have entries in the English table
    // only, so for the other languages each name arrives through the fallback.
    for (int32_t current : {-1, 0, 1, 2, 3, 4, 7}) {
        textSetLanguage(current);
        for (int32_t l : Languages)
            EXPECT_STREQ(textGet(static_cast<uint16_t>(TextId::LanguageName + l)), names[l])
                << "current " << current;
    }
}

TEST_F(TextsTest, IdsWithoutAnyTextGiveAnEmptyText)
{
    // Covers gaps inside the table, ids just past it and far values up to the largest uint16_t.
    // The result must be an empty string and not null.
    std::set<int> ids = join({range(50, 57), range(145, 165), {1000, 0x7FFF, 0xFFFF}});
    for (int32_t current : {-1, 0, 1, 2, 3, 4, 5}) {
        textSetLanguage(current);
        for (int id : ids) {
            const char* t = textGet(static_cast<uint16_t>(id));
            ASSERT_NE(t, nullptr) << "id " << id << ", language " << current;
            EXPECT_STREQ(t, "");
        }
    }
    // Unlike textGet, textEntry reports null for an id or language out of bounds; Count itself is
    // the first invalid value for both.
    EXPECT_EQ(textEntry(Language::English, TextId::Count), nullptr);
    EXPECT_EQ(textEntry(Language::Russian, 0xFFFF), nullptr);
    EXPECT_EQ(textEntry(-1, 0), nullptr);
    EXPECT_EQ(textEntry(Language::Count, 0), nullptr);
}

TEST_F(TextsTest, TextsUseOnlyCharactersTheFontsHold)
{
    for (int32_t lang : Languages)
        for (int id = 0; id < TextId::Count; ++id) {
            const char* t = textEntry(lang, static_cast<uint16_t>(id));
            if (!t)
                continue;
            EXPECT_GT(std::strlen(t), 0u) << "language " << lang << ", id " << id;
            for (long cp : decode(t))
                EXPECT_TRUE(fontsHold(cp)) << "language " << lang << ", id " << id << ": \"" << t
                                           << "\" has U+" << std::hex << cp;
        }
}

TEST_F(TextsTest, TextsFitThePanel)
{
    // Characters per group: Text72 titles beside an icon, Text24Bold menu lines
    // with a value at the right, the editor title in its box. Menu values (19..49) may
    // take 15 ("Вост. Европа FM"); MenuScreen.EveryItemNameLeavesRoomForItsWidestValue
    // checks in pixels that every name and value share their line.
    struct Group {
        // Both ends are included. Ids 50 to 57 are in no group because they have no text; an id
        // given a text outside these ranges goes unchecked until a group covers it.
        int first, last;
        size_t maxChars;
    } groups[] = {
        {0, 6, 12}, {7, 15, 12}, {58, 70, 12}, {16, 17, 14}, {18, 18, 20}, {19, 49, 15}, {71, 144, 22},
    };
    for (int32_t lang : Languages)
        for (const Group& g : groups)
            for (int id = g.first; id <= g.last; ++id) {
                const char* t = textEntry(lang, static_cast<uint16_t>(id));
                if (!t)
                    continue;
                // Width is counted in characters, storage in bytes: "Вост. Европа FM" is 15
                // characters but 25 bytes, as each Cyrillic letter takes two. The strict
                // comparison below leaves room for the terminating zero.
                EXPECT_LE(decode(t).size(), g.maxChars) << "language " << lang << ", id " << id << ": " << t;
                EXPECT_LT(std::strlen(t), static_cast<size_t>(TextBufferSize)) << "language " << lang << ", id " << id;
            }
}

}  // namespace
