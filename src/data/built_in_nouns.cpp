// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/built_in_nouns.h"

#include <iterator>

namespace lexomar {

namespace {

using namespace std::string_view_literals;

// Each line is one noun: singular, plural, spelling code, pronunciation code, sentence, blank
// word. The blanks inside the sentences are part of the text: record 1 ends in one, records 5
// and 33 have two after their first word, and record 79 has four so that SIDEWALKS starts a new
// 40-column row.
// clang-format off
constexpr std::string_view kItems[] = {
    "MUSEUM"sv, "MUSEUMS"sv, "2"sv, "2"sv, "WE ARE GOING TO A -----. "sv, "MUSEUM"sv,
    "CLASS"sv, "CLASSES"sv, "1"sv, "3"sv, "THERE ARE NO ------- TODAY."sv, "CLASSES"sv,
    "DOCTOR"sv, "DOCTORS"sv, "2"sv, "2"sv, "TWO ------ WORK AT THE HOSPITAL."sv, "DOCTORS"sv,
    "NAME"sv, "NAMES"sv, "2"sv, "2"sv, "WHAT IS YOUR ------?"sv, "NAME"sv,
    "PAGE"sv, "PAGES"sv, "2"sv, "3"sv, "LOOK  AT ------ FIVE."sv, "PAGE"sv,
    "TEACHER"sv, "TEACHERS"sv, "2"sv, "2"sv, "THE ------ ARE IN THE CLASSROOM."sv, "TEACHERS"sv,
    "WASTEBASKET"sv, "WASTEBASKETS"sv, "2"sv, "1"sv, "PLEASE PUT YOUR PAPER IN THIS ------."sv,
        "WASTEBASKET"sv,
    "ERASER"sv, "ERASERS"sv, "2"sv, "2"sv, "CAN I HAVE AN ------, PLEASE?"sv, "ERASER"sv,
    "DESK"sv, "DESKS"sv, "2"sv, "1"sv, "YOUR BOOK IS ON YOUR ------."sv, "DESK"sv,
    "CHAIR"sv, "CHAIRS"sv, "2"sv, "2"sv, "SIT ON THIS ------, PLEASE."sv, "CHAIR"sv,
    "CALENDAR"sv, "CALENDARS"sv, "2"sv, "2"sv, "THE ------ IS ON THE WALL."sv, "CALENDAR"sv,
    "CLOCK"sv, "CLOCKS"sv, "2"sv, "1"sv, "THE SCHOOL HAS MANY ------."sv, "CLOCKS"sv,
    "CHALK"sv, "CHALK"sv, "4"sv, "4"sv, "WHERE IS THE ------?"sv, "CHALK"sv,
    "EXERCISE"sv, "EXERCISES"sv, "2"sv, "3"sv, "PLEASE DO THIS ------ NOW."sv, "EXERCISE"sv,
    "PAPER"sv, "PAPER"sv, "4"sv, "4"sv, "I NEED SOME ------ TO WRITE ON."sv, "PAPER"sv,
    "WAITER"sv, "WAITERS"sv, "2"sv, "2"sv, "THE ------ IS BRINGING OUR FOOD."sv, "WAITER"sv,
    "WAITRESS"sv, "WAITRESSES"sv, "1"sv, "3"sv, "THE ------ ARE VERY BUSY TODAY."sv,
        "WAITRESSES"sv,
    "THING"sv, "THINGS"sv, "2"sv, "2"sv, "I HAVE MANY ------ TO DO TODAY."sv, "THINGS"sv,
    "SALESWOMAN"sv, "SALESWOMEN"sv, "4"sv, "4"sv, "MY MOTHER IS A ------."sv, "SALESWOMAN"sv,
    "DRIVER"sv, "DRIVERS"sv, "2"sv, "2"sv, "BUS ------ START WORK VERY EARLY."sv, "DRIVERS"sv,
    "BUS STOP"sv, "BUS STOPS"sv, "2"sv, "1"sv, "THE ------ IS NEAR MY HOUSE."sv, "BUS STOP"sv,
    "BUS"sv, "BUSES"sv, "1"sv, "3"sv, "THE ------ ARE LATE AGAIN."sv, "BUSES"sv,
    "MAILMAN"sv, "MAILMEN"sv, "4"sv, "4"sv, "THE ------ BRINGS OUR LETTERS."sv, "MAILMAN"sv,
    "AIRPORT"sv, "AIRPORTS"sv, "2"sv, "1"sv, "THE ------ IS FAR FROM THE CITY."sv, "AIRPORT"sv,
    "BIKE"sv, "BIKES"sv, "2"sv, "1"sv, "I RIDE A ------ TO SCHOOL."sv, "BIKE"sv,
    "CAR"sv, "CARS"sv, "2"sv, "2"sv, "THERE ARE MANY ------ ON THE STREET."sv, "CARS"sv,
    "STATION"sv, "STATIONS"sv, "2"sv, "2"sv, "WHERE IS THE TRAIN ------?"sv, "STATION"sv,
    "PLACE"sv, "PLACES"sv, "2"sv, "3"sv, "THERE ARE MANY NICE ------ IN TOWN."sv, "PLACES"sv,
    "TAXI"sv, "TAXIS"sv, "2"sv, "2"sv, "TWO ------ ARE WAITING OUTSIDE."sv, "TAXIS"sv,
    "OFFICE"sv, "OFFICES"sv, "2"sv, "3"sv, "MY ------ IS ON THE THIRD FLOOR."sv, "OFFICE"sv,
    "TRUCK"sv, "TRUCKS"sv, "2"sv, "1"sv, "MY FATHER DRIVES A ------."sv, "TRUCK"sv,
    "GARAGE"sv, "GARAGES"sv, "2"sv, "3"sv, "OUR HOUSE HAS A ------."sv, "GARAGE"sv,
    "THEATER"sv, "THEATERS"sv, "2"sv, "2"sv, "THE  ------ IS ON THE CORNER."sv, "THEATER"sv,
    "SIDEWALK"sv, "SIDEWALKS"sv, "2"sv, "1"sv, "THE ------ IS WET FROM THE RAIN."sv, "SIDEWALK"sv,
    "NURSE"sv, "NURSES"sv, "2"sv, "3"sv, "A ------ WORKS IN A HOSPITAL."sv, "NURSE"sv,
    "HOME"sv, "HOMES"sv, "2"sv, "2"sv, "THEIR NEW ------ IS VERY BIG."sv, "HOME"sv,
    "ARCHITECT"sv, "ARCHITECTS"sv, "2"sv, "1"sv, "AN ------ DRAWS PLANS FOR HOUSES."sv,
        "ARCHITECT"sv,
    "STAIR"sv, "STAIRS"sv, "2"sv, "2"sv, "THE ------ ARE ON THE LEFT."sv, "STAIRS"sv,
    "OPTICIAN"sv, "OPTICIANS"sv, "2"sv, "2"sv, "------ SELL GLASSES."sv, "OPTICIANS"sv,
    "WORKMAN"sv, "WORKMEN"sv, "4"sv, "4"sv, "A ------ IS FIXING THE ROOF."sv, "WORKMAN"sv,
    "SECRETARY"sv, "SECRETARIES"sv, "3"sv, "2"sv, "OUR SCHOOL HAS TWO ------."sv,
        "SECRETARIES"sv,
    "RABBIT"sv, "RABBITS"sv, "2"sv, "1"sv, "MY SISTER HAS THREE ------."sv, "RABBITS"sv,
    "ROOM"sv, "ROOMS"sv, "2"sv, "2"sv, "THIS ------ IS VERY SMALL."sv, "ROOM"sv,
    "DOG"sv, "DOGS"sv, "2"sv, "2"sv, "OUR ------ IS BLACK AND WHITE."sv, "DOG"sv,
    "DIRECTORY"sv, "DIRECTORIES"sv, "3"sv, "2"sv, "THE PHONE ------ IS ON THE DESK."sv,
        "DIRECTORY"sv,
    "SIGN"sv, "SIGNS"sv, "2"sv, "2"sv, "THE ------ SAYS NO PARKING."sv, "SIGN"sv,
    "LIBRARY"sv, "LIBRARIES"sv, "3"sv, "2"sv, "THE ------ IS OPEN UNTIL NINE."sv, "LIBRARY"sv,
    "SILENCE"sv, "SILENCE"sv, "4"sv, "4"sv, "------, PLEASE!"sv, "SILENCE"sv,
    "TEA"sv, "TEA"sv, "4"sv, "4"sv, "WOULD YOU LIKE A CUP OF ------?"sv, "TEA"sv,
    "ROLL"sv, "ROLLS"sv, "2"sv, "2"sv, "I EAT TWO ------ FOR BREAKFAST."sv, "ROLLS"sv,
    "SANDWICH"sv, "SANDWICHES"sv, "1"sv, "3"sv, "I HAVE A ------ FOR LUNCH."sv, "SANDWICH"sv,
    "BUTTER"sv, "BUTTER"sv, "4"sv, "4"sv, "THERE IS NO ------ ON MY BREAD."sv, "BUTTER"sv,
    "MILK"sv, "MILK"sv, "4"sv, "4"sv, "THERE IS SOME ------ IN THE FRIDGE."sv, "MILK"sv,
    "LESSON"sv, "LESSONS"sv, "2"sv, "2"sv, "THE ------ STARTS AT NINE."sv, "LESSON"sv,
    "ICE CREAM"sv, "ICE CREAM"sv, "4"sv, "4"sv, "I LIKE CHOCOLATE ------."sv, "ICE CREAM"sv,
    "POP"sv, "POP"sv, "4"sv, "4"sv, "CAN I HAVE A GLASS OF ------?"sv, "POP"sv,
    "STEAK"sv, "STEAK"sv, "4"sv, "4"sv, "IS THERE ANY ------ LEFT FOR DINNER?"sv, "STEAK"sv,
    "COFFEE"sv, "COFFEE"sv, "4"sv, "4"sv, "I DRINK BLACK ------ IN THE MORNING."sv, "COFFEE"sv,
    "HAMBURGER"sv, "HAMBURGERS"sv, "2"sv, "2"sv, "WE WOULD LIKE THREE ------, PLEASE."sv,
        "HAMBURGERS"sv,
    "MAILBOX"sv, "MAILBOXES"sv, "1"sv, "3"sv, "THERE IS A ------ NEAR THE BANK."sv, "MAILBOX"sv,
    "SENTENCE"sv, "SENTENCES"sv, "2"sv, "3"sv, "WRITE FIVE ------ IN YOUR NOTEBOOK."sv,
        "SENTENCES"sv,
    "DENTIST"sv, "DENTISTS"sv, "2"sv, "1"sv, "THE ------ LOOKS AT MY TEETH."sv, "DENTIST"sv,
    "LETTER"sv, "LETTERS"sv, "2"sv, "2"sv, "I GOT THREE ------ TODAY."sv, "LETTERS"sv,
    "BOY"sv, "BOYS"sv, "2"sv, "2"sv, "THAT ------ IS MY BROTHER."sv, "BOY"sv,
    "FISH"sv, "FISH"sv, "4"sv, "4"sv, "WE HAVE ------ AND CHIPS FOR LUNCH."sv, "FISH"sv,
    "SUBURB"sv, "SUBURBS"sv, "2"sv, "2"sv, "THIS CITY HAS MANY ------."sv, "SUBURBS"sv,
    "SHIRT"sv, "SHIRTS"sv, "2"sv, "1"sv, "HE IS WEARING A WHITE ------."sv, "SHIRT"sv,
    "SHOE"sv, "SHOES"sv, "2"sv, "2"sv, "MY NEW ------ ARE TOO SMALL."sv, "SHOES"sv,
    "SOCK"sv, "SOCKS"sv, "2"sv, "1"sv, "I CAN ONLY FIND ONE ------."sv, "SOCK"sv,
    "BLOUSE"sv, "BLOUSES"sv, "2"sv, "3"sv, "SHE HAS TWO NEW ------."sv, "BLOUSES"sv,
    "JACKET"sv, "JACKETS"sv, "2"sv, "1"sv, "IT IS COLD, SO WEAR A ------."sv, "JACKET"sv,
    "SWEATER"sv, "SWEATERS"sv, "2"sv, "2"sv, "THIS ------ IS TOO BIG FOR ME."sv, "SWEATER"sv,
    "DRESS"sv, "DRESSES"sv, "1"sv, "3"sv, "SHE BOUGHT A NEW ------ FOR THE PARTY."sv, "DRESS"sv,
    "APARTMENT"sv, "APARTMENTS"sv, "2"sv, "1"sv, "THE ------ IN THIS BUILDING ARE SMALL."sv,
        "APARTMENTS"sv,
    "COAT"sv, "COATS"sv, "2"sv, "1"sv, "MY WINTER ------ IS WARM."sv, "COAT"sv,
    "RECORD"sv, "RECORDS"sv, "2"sv, "2"sv, "HE HAS MANY OLD ------."sv, "RECORDS"sv,
    "CLERK"sv, "CLERKS"sv, "2"sv, "1"sv, "------ WORK IN OFFICES."sv, "CLERKS"sv,
    "OWNER"sv, "OWNERS"sv, "2"sv, "2"sv, "THE ------ OF THE STORE ARE BROTHERS."sv, "OWNERS"sv,
    "PLANNER"sv, "PLANNERS"sv, "2"sv, "2"sv,
        "CITY ------ PLAN THE STREETS AND THE    SIDEWALKS OF A CITY."sv, "PLANNERS"sv,
    "ARTIST"sv, "ARTISTS"sv, "2"sv, "1"sv, "HER FATHER IS AN ------."sv, "ARTIST"sv,
    "CLOUD"sv, "CLOUDS"sv, "2"sv, "2"sv, "THERE ARE DARK ------ IN THE SKY."sv, "CLOUDS"sv,
    "APPLE"sv, "APPLES"sv, "2"sv, "2"sv, "I EAT AN ------ EVERY DAY."sv, "APPLE"sv,
    "COLOR"sv, "COLORS"sv, "2"sv, "2"sv, "RED AND GREEN ARE -----."sv, "COLORS"sv,
    "FAIR"sv, "FAIRS"sv, "2"sv, "2"sv, "THE ------ IS IN TOWN THIS WEEK."sv, "FAIR"sv,
    "BATHROOM"sv, "BATHROOMS"sv, "2"sv, "2"sv, "THERE ARE TWO ----- IN THEIR HOUSE."sv,
        "BATHROOMS"sv,
    "ARM"sv, "ARMS"sv, "2"sv, "2"sv, "RAISE BOTH ------ OVER YOUR HEAD."sv, "ARMS"sv,
    "LIP"sv, "LIPS"sv, "2"sv, "1"sv, "MY ------ ARE DRY IN THE WINTER."sv, "LIPS"sv,
    "SHOULDER"sv, "SHOULDERS"sv, "2"sv, "2"sv, "MY ------ ARE SORE AFTER WORK."sv, "SHOULDERS"sv,
    "CHICKEN"sv, "CHICKENS"sv, "2"sv, "2"sv, "THE FARMER HAS TEN ------."sv, "CHICKENS"sv,
    "MENU"sv, "MENUS"sv, "2"sv, "2"sv, "THE WAITER BRINGS US A ------."sv, "MENU"sv,
    "LEMONADE"sv, "LEMONADE"sv, "4"sv, "4"sv, "WE MAKE ------ FROM LEMONS."sv, "LEMONADE"sv,
    "UNIT"sv, "UNITS"sv, "2"sv, "1"sv, "WE START A NEW ------ TODAY."sv, "UNIT"sv,
    "NUMBER"sv, "NUMBERS"sv, "2"sv, "2"sv, "THE ROOM ------ IS ON THE DOOR."sv, "NUMBER"sv,
    "LAWYER"sv, "LAWYERS"sv, "2"sv, "2"sv, "SHE WORKS AS A ------ IN TOWN."sv, "LAWYER"sv,
    "GIRL"sv, "GIRLS"sv, "2"sv, "2"sv, "THERE ARE TEN ------ IN MY CLASS."sv, "GIRLS"sv,
    "EOF"sv,
};
// clang-format on

static_assert(std::size(kItems) == 95 * 6 + 1, "95 nouns of six items each, then the end marker");

}  // namespace

// The items are handed out as one flat run, not as records: 95 * 6 + 1 = 571 views, the last being
// the EOF marker. Counting nouns from 1, noun n starts at item (n - 1) * 6. THEATER, noun 33,
// therefore starts at item 192, with its plural at 193, its sentence at 196 and its blank word at
// 197; EOF is item 570. A reader taking six at a time has to stop at the marker, since no full
// record follows it. The span refers to a constant array of string literals, so it and its views
// stay valid for the whole run and nobody frees them.
std::span<const std::string_view> BuiltInNounItems() {
  return kItems;
}

}  // namespace lexomar
