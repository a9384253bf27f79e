// The text table of each language, indexed by TextId; null where a language
// has no text of its own.
#pragma once
#include "core/texts/texts.h"

extern const char* const TextsEnglish[TextId::Count];
extern const char* const TextsBelarusian[TextId::Count];
extern const char* const TextsRussian[TextId::Count];
extern const char* const TextsTurkish[TextId::Count];
extern const char* const TextsUkrainian[TextId::Count];
