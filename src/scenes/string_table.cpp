// @file The program's string table.
#include "scenes/string_table.h"

namespace {

constexpr TStringResource kStrings[] = {
    {1, "Likoton"},
    {2, "lkt.img"},
    {3, "likoton.ini"},
    // Hints of the command codes: the code of a button is the id of its hint.
    {100, "Завершить задачу"},
    {101, "Иконизировать задачу"},
    {102, "Сохранить портрет"},
    {103, "Загрузить портрет"},
    {104, "Очистить портрет"},
    {106, "Скопировать в буфер"},
    {107, "Распечатать портрет"},
    {108, "Помощь"},
    {110, "Завершить задачу"},
    {111, "Фоновую музыку Вкл./Выкл."},
    {112, "Звуковые эффекты Вкл./Выкл."},
    // The part categories in their order (113 + category), then the reference faces.
    {113, "Глаза"},
    {114, "Нос"},
    {115, "Губы"},
    {116, "Овал лица"},
    {117, "Волосы"},
    {118, "Шея"},
    {119, "Складки кожи"},
    {120, "Уши"},
    {121, "Борода"},
    {122, "Усы"},
    {123, "Очки"},
    {124, "Головной убор"},
    {126, "Эталон"},
    // Text labels: the frame's title, the button captions, the help screen's title.
    {500, "55, 9, 586, 26, -18,1,0,15,15,199, Л И К О Т О Н#Baltica"},
    {501, "0, 0, 0, 0, 12,1,0,67,67,-1,Помощь#Baltica"},
    {504, "0, 0, 0, 0, 12,1,0,67,67,-1,Выход#Baltica"},
    {506, "0, 0, 0, 0, 12,1,0,67,67,-1,Запись#Baltica"},
    {507, "0, 0, 0, 0, 12,1,0,67,67,-1,Считать#Baltica"},
    {508, "0, 0, 0, 0,12,1,0,67,67,-1,Новый#Baltica"},
    {510, "0, 0, 0, 0, 12,1,0,67,67,-1,Копия#Baltica"},
    {511, "0, 0, 0, 0, 12,1,0,67,67,-1,Печать#Baltica"},
    {512, "23, 0, 556, 24, -18,1,0,15,15,199, П О М О Щ Ь#Baltica"},
};

} // namespace

std::span<const TStringResource> ProgramStringTable() { return kStrings; }

void RegisterProgramStrings(HINSTANCE instance) { RegisterStringTable(instance, kStrings); }
