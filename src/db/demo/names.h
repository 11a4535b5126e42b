#pragma once
// Word lists of the demo cooperative: names, places, cars and notes.
#include <vector>

namespace tav::demo {

struct MaleName {
    const char* name;
    const char* sonPatronymic;      // Иванович
    const char* daughterPatronymic; // Ивановна
};

struct CarModel {
    const char* mark;
    const char* model;
    double volume; // litres
    int power;     // horsepower
    bool diesel;
    int firstYear;
};

struct Names {
    static const std::vector<const char*> surnames; // in the male form
    static const std::vector<MaleName> maleNames;
    static const std::vector<const char*> femaleNames;
    static const std::vector<const char*> streets;
    static const std::vector<const char*> workPlaces;
    static const std::vector<const char*> passportOffices;
    static const std::vector<const char*> mailDomains;
    static const std::vector<const char*> personNotes;
    static const std::vector<const char*> privateNotes;
    static const std::vector<const char*> boxNotes;
    static const std::vector<CarModel> carModels;
    static const std::vector<const char*> colors;
    static const std::vector<const char*> carNotes;
    static const char* const plateLetters; // the Cyrillic letters that have Latin twins
    static const std::vector<int> plateRegions;
};

} // namespace tav::demo
