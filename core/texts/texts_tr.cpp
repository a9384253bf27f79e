/*
 * Supplies the Turkish texts at the same positions as the English table. Where an entry is null,
 * textGet returns the English string with that id, so a gap here still shows a text if English has
 * one. textEntry reports the gap itself as null.
 */
#include "core/texts/tables.h"

// A null inside the list also holds a place: id 14 is null and shows "Subwoofer", while id 15
// stays "Ön Amfi". The language names 45..49 are null because the English table already gives each
// in its own language, such as "Türkçe" at 48. The list ends at id 138, so 139..144 are null by
// padding and fall back to "Stop" through "Timer".
const char* const TextsTurkish[TextId::Count] = {
    // 0: weekdays
    "PAZAR", "PAZARTESİ", "SALI", "ÇARŞAMBA", "PERŞEMBE", "CUMA", "CUMARTESİ",
    // 7: audio parameters
    "Volum", "Bas", "Orta", "Tiz", "Ön/Arka", "Balans", "Merkez", nullptr, "Ön Amfi",
    // 16: switch values
    "Kapalı", "Açık",
    // 18: station-name editor
    "FM Radyo İsimleri:",
    // 19: tuner chips
    "Yok", nullptr, nullptr, nullptr, nullptr,
    // 24: FM bands
    "ABD/Avrupa FM", nullptr, "Tüm Dünya FM", "Doğu Avrupa FM",
    // 28: tuning steps
    nullptr, nullptr, nullptr,
    // 31: de-emphasis
    nullptr, nullptr,
    // 33: tuner control modes
    "Manuel", "İstasyonlar", "Tarama",
    // 36: spectrum modes
    "Stereo", "Karışık", "Şelale",
    // 39: audio processors
    "Yok", nullptr, nullptr, nullptr, nullptr, nullptr,
    // 45: languages
    nullptr, nullptr, nullptr, nullptr, nullptr,
    // 50: unused
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    // 58: input kinds
    "Tuner", "Bilgisayar", "Televizyon", nullptr, "DVD Seti", nullptr, "Mikrofon", "Gitar", "Pikap",
    "Kaset", "Projektör", "Uydu", "Mikser",
    // 71: setup menu
    "Üst Menü", "Ayarlar", "Dil", "Mute & Stby Pinleri", "Ses", "Tuner", "Spektrum", "Ekran",
    "Giriş", "Kumanda", "Ses İşlemcisi",
    // 82
    "Giriş 0", "Giriş 1", "Giriş 2", "Giriş 3", "Giriş 4", "Giriş 5", "Giriş 6", "Giriş 7",
    // 90
    "Tuner Entegresi", "Bant", "Tarama Adımı", "Vurgu Giderme", "Kontrol Modu", "Mono Zorla",
    "RDS Etkin", "Bas Güçlendirme", "Tuner Ses Ayarı", "Spektrum Modu", "Bekleme Parlaklığı",
    "Parlaklık", "Ekranı Döndür", "Enkoder Çözünürlüğü",
    // 104: remote-control functions
    "Bekleme Butonu", "Sessiz", "Ses Yükselt", "Ses Azalt", "Menü", "Sonraki Kanal",
    "Önceki Kanal",
    // 111
    "Rakam 0", "Rakam 1", "Rakam 2", "Rakam 3", "Rakam 4", "Rakam 5", "Rakam 6", "Rakam 7",
    "Rakam 8", "Rakam 9",
    // 121
    "Sonraki Giriş", "Tamam", "Geri", "Sağ", "Yukarı", "Sol", "Aşağı",
    // 128
    "Bas Yükselt", "Bas Azalt", "Orta Yükselt", "Orta Azalt", "Tiz Yükselt", "Tiz Azalt",
    // 134
    "Loudness", "Çevresel Ses", "3D Efekti", "Ton Devre Dışı", "Saat",
    // 139..144: English
    // 145..159: unused
};
