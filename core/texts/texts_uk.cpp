#include "core/texts/tables.h"

const char* const TextsUkrainian[TextId::Count] = {
    // 0: weekdays
    "НЕДІЛЯ", "ПОНЕДІЛОК", "ВІВТОРОК", "СЕРЕДА", "ЧЕТВЕР", "П'ЯТНИЦЯ", "СУБОТА",
    // 7: audio parameters
    "Гучність", "Низькі", "Середні", "Високі", "Фронт/тил", "Баланс", "Центр", "Сабвуфер",
    "Передпідсил.",
    // 16: switch values
    "ВИМКН", "ВКЛ",
    // 18: station-name editor
    "Ім'я FM станції",
    // 19: tuner chips
    "Немає", nullptr, nullptr, nullptr, nullptr,
    // 24: FM bands
    nullptr, nullptr, nullptr, nullptr,
    // 28: tuning steps
    "50кГц", "100кГц", "200кГц",
    // 31: de-emphasis
    "50мкс", "75мкс",
    // 33: tuner control modes
    "Сітка", "Станції", "Сканування",
    // 36: spectrum modes
    "Стерео", "Змішаний", "Водоспад",
    // 39: audio processors
    "Немає", nullptr, nullptr, nullptr, nullptr, "ТЕСТ",
    // 45: languages
    nullptr, nullptr, nullptr, nullptr, nullptr,
    // 50: unused
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    // 58: input kinds
    "Тюнер", "Комп'ютер", "Телевізор", nullptr, nullptr, nullptr, "Мікрофон", "Гітара", "Вініл",
    "Касета", "Проєктор", "Супутник", "Мікшер",
    // 71: setup menu
    "Назад", "Налаштування", "Мова", "Виводи Mute/Stby", "Аудіо", "Тюнер", "Спектр", "Дисплей",
    "Введення", "Пульт ДК", "Аудіопроцесор",
    // 82
    "Вхід 0", "Вхід 1", "Вхід 2", "Вхід 3", "Вхід 4", "Вхід 5", "Вхід 6", "Вхід 7",
    // 90
    "Тип тюнера", "Діапазон", "Крок налаштування", "Передспотворення", "Режим налаштування",
    "Примусово моно", "Увімкнути RDS", "Підсилення басів", "Гучність", "Режим відображення",
    "Яскравість очікування", "Яскравість", "Поворот", "Крок енкодера",
    // 104..144: remote-control functions in English
    // 145..159: unused
};
