/*
 * Fixed tables of surnames, first names, streets, municipalities and dental services, exposed as
 * spans for DemoRandom::pick. The generator draws from them by index, so the order and length of
 * every table are part of what a seed produces: adding, removing or moving an entry changes all
 * data for that seed. prestazioni() is also indexed directly by the demo scenarios, which pick
 * services by position. The arrays are constexpr and the spans point into them, so they stay valid
 * for the whole program.
 */
#include "demo/NomiItaliani.h"

#include <array>

namespace ledrix::demo {

namespace {

using namespace std::string_view_literals;

// Contains surnames with spaces, apostrophes and accented letters; perEmail turns both "D'Amico"
// and "Damico" into "damico", and "Cantù" into "cant".
constexpr std::array kCognomi = {
    "Rossi"sv,      "Russo"sv,      "Ferrari"sv,    "Esposito"sv,  "Bianchi"sv,    "Romano"sv,
    "Colombo"sv,    "Ricci"sv,      "Marino"sv,     "Greco"sv,     "Bruno"sv,      "Gallo"sv,
    "Conti"sv,      "De Luca"sv,    "Mancini"sv,    "Costa"sv,     "Giordano"sv,   "Rizzo"sv,
    "Lombardi"sv,   "Moretti"sv,    "Barbieri"sv,   "Fontana"sv,   "Santoro"sv,    "Mariani"sv,
    "Rinaldi"sv,    "Caruso"sv,     "Ferrara"sv,    "Galli"sv,     "Martini"sv,    "Leone"sv,
    "Longo"sv,      "Gentile"sv,    "Martinelli"sv, "Vitale"sv,    "Lombardo"sv,   "Serra"sv,
    "Coppola"sv,    "De Santis"sv,  "D'Angelo"sv,   "Marchetti"sv, "Parisi"sv,     "Villa"sv,
    "Conte"sv,      "Ferraro"sv,    "Ferri"sv,      "Fabbri"sv,    "Bianco"sv,     "Marini"sv,
    "Grasso"sv,     "Valentini"sv,  "Messina"sv,    "Sala"sv,      "De Angelis"sv, "Gatti"sv,
    "Pellegrini"sv, "Palumbo"sv,    "Sanna"sv,      "Farina"sv,    "Rizzi"sv,      "Monti"sv,
    "Cattaneo"sv,   "Morelli"sv,    "Amato"sv,      "Silvestri"sv, "Mazza"sv,      "Testa"sv,
    "Dell'Acqua"sv, "Pellegrino"sv, "Carbone"sv,    "Giuliani"sv,  "Benedetti"sv,  "Barone"sv,
    "Rossetti"sv,   "Caputo"sv,     "Montanari"sv,  "Guerra"sv,    "Palmieri"sv,   "Bernardi"sv,
    "Martino"sv,    "Fiore"sv,      "De Rosa"sv,    "Ferretti"sv,  "Bellini"sv,    "Basile"sv,
    "Riva"sv,       "Donati"sv,     "Piras"sv,      "Vitali"sv,    "Battaglia"sv,  "Sartori"sv,
    "Neri"sv,       "Costantini"sv, "Milani"sv,     "Pagano"sv,    "Ruggiero"sv,   "Sorrentino"sv,
    "D'Amico"sv,    "Orlando"sv,    "Damico"sv,     "Negri"sv,     "Cantù"sv,      "Carlà"sv,
};

// Drawn for men, kNomiFemminili for women; "Niccolò" loses its last letter in e-mail addresses
// because perEmail drops accented letters.
constexpr std::array kNomiMaschili = {
    "Marco"sv,     "Giuseppe"sv, "Luca"sv,       "Giovanni"sv, "Roberto"sv,  "Andrea"sv,
    "Francesco"sv, "Antonio"sv,  "Alessandro"sv, "Mario"sv,    "Paolo"sv,    "Stefano"sv,
    "Massimo"sv,   "Matteo"sv,   "Davide"sv,     "Simone"sv,   "Federico"sv, "Lorenzo"sv,
    "Riccardo"sv,  "Gabriele"sv, "Fabio"sv,      "Claudio"sv,  "Daniele"sv,  "Salvatore"sv,
    "Vincenzo"sv,  "Pietro"sv,   "Tommaso"sv,    "Niccolò"sv,  "Emanuele"sv, "Alberto"sv,
    "Enrico"sv,    "Leonardo"sv, "Filippo"sv,    "Giacomo"sv,  "Nicola"sv,   "Michele"sv,
};

constexpr std::array kNomiFemminili = {
    "Giulia"sv,  "Francesca"sv, "Chiara"sv,     "Sara"sv,     "Martina"sv,  "Anna"sv,
    "Laura"sv,   "Valentina"sv, "Alessandra"sv, "Elena"sv,    "Silvia"sv,   "Federica"sv,
    "Paola"sv,   "Maria"sv,     "Roberta"sv,    "Simona"sv,   "Elisa"sv,    "Giorgia"sv,
    "Alice"sv,   "Sofia"sv,     "Aurora"sv,     "Beatrice"sv, "Caterina"sv, "Cristina"sv,
    "Daniela"sv, "Ilaria"sv,    "Lucia"sv,      "Marta"sv,    "Monica"sv,   "Noemi"sv,
    "Rita"sv,    "Serena"sv,    "Teresa"sv,     "Vittoria"sv, "Bianca"sv,   "Emma"sv,
};

// nuovoPaziente appends ", " and a house number from 1 to 180 to the street drawn here.
constexpr std::array kVie = {
    "Via Roma"sv,
    "Via Garibaldi"sv,
    "Via Mazzini"sv,
    "Corso Vittorio Emanuele"sv,
    "Via Cavour"sv,
    "Via Dante Alighieri"sv,
    "Via Verdi"sv,
    "Piazza della Libertà"sv,
    "Via XX Settembre"sv,
    "Via Marconi"sv,
    "Viale Europa"sv,
    "Via Matteotti"sv,
    "Via dei Mille"sv,
    "Via Manzoni"sv,
    "Corso Italia"sv,
    "Via San Francesco"sv,
    "Via Leopardi"sv,
    "Via Carducci"sv,
    "Via Pascoli"sv,
    "Via Gramsci"sv,
    "Viale della Repubblica"sv,
    "Via Milano"sv,
    "Via Torino"sv,
    "Via Firenze"sv,
    "Piazza Duomo"sv,
    "Via del Mare"sv,
    "Via Nazionale"sv,
    "Via delle Rose"sv,
    "Via Santa Lucia"sv,
    "Vicolo Stretto"sv,
};

// Names are in capitals, accented ones included; capitalizzato turns "FORLÌ" into "Forlì" for the
// mixed-case birthplaces. Names must stay unique, because nuovoPaziente finds the study's town by
// name.
constexpr std::array kComuni = {
    Comune{"ROMA", "RM", "00185", "H501"},     Comune{"MILANO", "MI", "20121", "F205"},
    Comune{"NAPOLI", "NA", "80134", "F839"},   Comune{"TORINO", "TO", "10121", "L219"},
    Comune{"PALERMO", "PA", "90133", "G273"},  Comune{"GENOVA", "GE", "16121", "D969"},
    Comune{"BOLOGNA", "BO", "40121", "A944"},  Comune{"FIRENZE", "FI", "50122", "D612"},
    Comune{"BARI", "BA", "70121", "A662"},     Comune{"CATANIA", "CT", "95121", "C351"},
    Comune{"VENEZIA", "VE", "30121", "L736"},  Comune{"VERONA", "VR", "37121", "L781"},
    Comune{"MESSINA", "ME", "98122", "F158"},  Comune{"PADOVA", "PD", "35122", "G224"},
    Comune{"TRIESTE", "TS", "34121", "L424"},  Comune{"BRESCIA", "BS", "25121", "B157"},
    Comune{"PARMA", "PR", "43121", "G337"},    Comune{"MODENA", "MO", "41121", "F257"},
    Comune{"PERUGIA", "PG", "06121", "G478"},  Comune{"LIVORNO", "LI", "57123", "E625"},
    Comune{"CAGLIARI", "CA", "09124", "B354"}, Comune{"FOGGIA", "FG", "71121", "D643"},
    Comune{"RIMINI", "RN", "47921", "H294"},   Comune{"SALERNO", "SA", "84121", "H703"},
    Comune{"FERRARA", "FE", "44121", "D548"},  Comune{"SASSARI", "SS", "07100", "I452"},
    Comune{"LATINA", "LT", "04100", "E472"},   Comune{"BERGAMO", "BG", "24121", "A794"},
    Comune{"PESCARA", "PE", "65121", "G482"},  Comune{"TRENTO", "TN", "38122", "L378"},
    Comune{"VICENZA", "VI", "36100", "L840"},  Comune{"ANCONA", "AN", "60121", "A271"},
    Comune{"LECCE", "LE", "73100", "E506"},    Comune{"COMO", "CO", "22100", "C933"},
    Comune{"PAVIA", "PV", "27100", "G388"},    Comune{"UDINE", "UD", "33100", "L483"},
    Comune{"CANTÙ", "CO", "22063", "B639"},    Comune{"FORLÌ", "FC", "47121", "D704"},
};

// Prices in whole euros, turned into Currency by euro(). The scenarios use the services at indices
// 0, 1, 2, 3, 4, 7, 8 and 10, and rely on 750 being above the stamp-duty threshold and 50 below
// it.
constexpr std::array kPrestazioni = {
    Prestazione{"Visita odontoiatrica", 50},
    Prestazione{"Igiene orale professionale", 80},
    Prestazione{"Otturazione in composito", 120},
    Prestazione{"Devitalizzazione monocanalare", 250},
    Prestazione{"Devitalizzazione pluricanalare", 400},
    Prestazione{"Estrazione semplice", 90},
    Prestazione{"Estrazione dente del giudizio", 220},
    Prestazione{"Corona in ceramica", 750},
    Prestazione{"Impianto osteointegrato", 1200},
    Prestazione{"Sbiancamento", 300},
    Prestazione{"Radiografia endorale", 25},
    Prestazione{"Ortopantomografia", 60},
    Prestazione{"Apparecchio ortodontico (rata)", 150},
    Prestazione{"Ricostruzione", 160},
    Prestazione{"Levigatura radicolare", 140},
    Prestazione{"Protesi mobile parziale", 900},
};

} // namespace

// Each accessor returns a span over its constexpr array; pick needs it non-empty, which every
// table here is.
std::span<const std::string_view> cognomi() {
    return kCognomi;
}
std::span<const std::string_view> nomiMaschili() {
    return kNomiMaschili;
}
std::span<const std::string_view> nomiFemminili() {
    return kNomiFemminili;
}
std::span<const std::string_view> vie() {
    return kVie;
}
std::span<const Comune> comuni() {
    return kComuni;
}
std::span<const Prestazione> prestazioni() {
    return kPrestazioni;
}

} // namespace ledrix::demo
