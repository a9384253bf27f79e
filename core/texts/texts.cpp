/*
 * Looks up panel texts in the current language, falling back to English and then to an empty
 * string. The language is shared state stored without a range check; textGet checks it on each
 * call, so -1 or 9 reads as English. textEntry ignores that state and returns null for a gap.
 */
#include "core/texts/texts.h"

#include "core/params.h"
#include "core/texts/tables.h"

namespace {

// English until the stored language is loaded.
constexpr int32_t PowerOnLanguage = -1;
int32_t currentLanguage = PowerOnLanguage;

// Indexed by Language value, so the order must match that enum.
const char* const* const tables[Language::Count] = {
    TextsEnglish, TextsBelarusian, TextsRussian, TextsTurkish, TextsUkrainian,
};

}  // namespace

void textLoadLanguage()
{
    currentLanguage = static_cast<int16_t>(paramRead(ParamId::Language));
}

void textReset() { currentLanguage = PowerOnLanguage; }

void textSetLanguage(int32_t language) { currentLanguage = language; }

int32_t textLanguage() { return currentLanguage; }

const char* textGet(uint16_t id)
{
    if (id >= TextId::Count)
        return "";
    if (currentLanguage > Language::English && currentLanguage < Language::Count) {
        if (const char* own = tables[currentLanguage][id])
            return own;
    }
    const char* english = TextsEnglish[id];
    return english ? english : "";
}

const char* textEntry(int32_t language, uint16_t id)
{
    if (language < 0 || language >= Language::Count || id >= TextId::Count)
        return nullptr;
    return tables[language][id];
}
