// @file The program's string table.
#include "scenes/string_table.h"

#include "messages/string_ids.h"

namespace {

// Holds the program's texts as two constant tables of id and text, one per language, and hands out
// the one that fits. RegisterProgramStrings asks for the program's language, ProgramStringTable
// turns it into a view of kEnglish or kRussian, and the view is registered for the module. Both
// tables carry the same ids in the same order, and code elsewhere knows a text only by its id. An
// entry added to one table therefore has to be added to the other, or that id has no text in one
// language.
constexpr TStringResource kRussian[] = {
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
    // The program's own messages and dialogs.
    {SaveQuestionStringId, "Сохранить сделанные изменения?"},
    {MessageCaptionStringId, "ЛИКОТОН"},
    {BackgroundHintStringId, "Фон"},
    {PrintCaptionStringId, "Печать"},
    {PrintProgressStringId, "Отпечатано"},
    {PrintCancelStringId, "Прервать"},
    {SaveFailedStringId, "Не удалось сохранить файл"},
    {NotAPortraitStringId, "Это не файл портрета"},
    {PortraitFilesStringId, "Файлы портретов"},
    {BitmapFilesStringId, "Точечные рисунки"},
    {PngFilesStringId, "Рисунки PNG"},
    {ReadOnlyFileStringId, "Этот файл только для чтения. Выберите другое имя."},
    // Text labels: the frame's title, the button captions, the help screen's title.
    {500, "55, 9, 586, 26, -18,1,0,15,15,199, Л И К О Т О Н#Baltica"},
    {501, "0, 0, 0, 0, 17,1,0,67,67,-1,Помощь#Baltica"},
    {504, "0, 0, 0, 0, 17,1,0,67,67,-1,Выход#Baltica"},
    {506, "0, 0, 0, 0, 17,1,0,67,67,-1,Запись#Baltica"},
    {507, "0, 0, 0, 0, 17,1,0,67,67,-1,Считать#Baltica"},
    {508, "0, 0, 0, 0, 17,1,0,67,67,-1,Новый#Baltica"},
    {510, "0, 0, 0, 0, 17,1,0,67,67,-1,Копия#Baltica"},
    {511, "0, 0, 0, 0, 17,1,0,67,67,-1,Печать#Baltica"},
    {512, "23, 0, 556, 24, -18,1,0,15,15,199, П О М О Щ Ь#Baltica"},
};

// Entries 1 to 3 match the Russian table exactly except for nothing translated: the file names in
// 2 and 3 must not differ between languages. In the labels from 500 on, only the words between the
// last comma and '#' are translated; the numbers before them and the name after '#' are the same
// in both tables, so a layout change has to be made twice. The category names keep the rule 113 +
// category: category 0 is 113, "Eyes", and category 11 is 124, "Headwear".
constexpr TStringResource kEnglish[] = {
    {1, "Likoton"},
    {2, "lkt.img"},
    {3, "likoton.ini"},
    {100, "Quit the program"},
    {101, "Minimise the program"},
    {102, "Save the portrait"},
    {103, "Load a portrait"},
    {104, "Clear the portrait"},
    {106, "Copy to the clipboard"},
    {107, "Print the portrait"},
    {108, "Help"},
    {110, "Quit the program"},
    {111, "Background music on/off"},
    {112, "Sound effects on/off"},
    {113, "Eyes"},
    {114, "Nose"},
    {115, "Lips"},
    {116, "Face oval"},
    {117, "Hair"},
    {118, "Neck"},
    {119, "Skin folds"},
    {120, "Ears"},
    {121, "Beard"},
    {122, "Moustache"},
    {123, "Glasses"},
    {124, "Headwear"},
    {126, "Reference faces"},
    {SaveQuestionStringId, "Save the changes?"},
    {MessageCaptionStringId, "LIKOTON"},
    {BackgroundHintStringId, "Background"},
    {PrintCaptionStringId, "Printing"},
    {PrintProgressStringId, "Printed"},
    {PrintCancelStringId, "Cancel"},
    {SaveFailedStringId, "The file could not be saved"},
    {NotAPortraitStringId, "This is not a portrait file"},
    {PortraitFilesStringId, "Portrait Files"},
    {BitmapFilesStringId, "Bitmap Files"},
    {PngFilesStringId, "PNG Files"},
    {ReadOnlyFileStringId, "This file is read-only. Use a different name."},
    {500, "55, 9, 586, 26, -18,1,0,15,15,199, L I K O T O N#Baltica"},
    {501, "0, 0, 0, 0, 17,1,0,67,67,-1,Help#Baltica"},
    {504, "0, 0, 0, 0, 17,1,0,67,67,-1,Exit#Baltica"},
    {506, "0, 0, 0, 0, 17,1,0,67,67,-1,Save#Baltica"},
    {507, "0, 0, 0, 0, 17,1,0,67,67,-1,Load#Baltica"},
    {508, "0, 0, 0, 0, 17,1,0,67,67,-1,New#Baltica"},
    {510, "0, 0, 0, 0, 17,1,0,67,67,-1,Copy#Baltica"},
    {511, "0, 0, 0, 0, 17,1,0,67,67,-1,Print#Baltica"},
    {512, "23, 0, 556, 24, -18,1,0,15,15,199, H E L P#Baltica"},
};

} // namespace

// English is the only language tested for; whatever else is passed gets the Russian table. The
// span refers to an array with static storage, so it stays valid for the whole run and the caller
// has nothing to free.
std::span<const TStringResource> ProgramStringTable(TLanguage language) {
  if (language == TLanguage::English) return kEnglish;
  return kRussian;
}

// The language is read at the moment of this call, so it has to be settled beforehand; a change
// made afterwards does not alter which table was passed on here.
void RegisterProgramStrings(HINSTANCE instance) {
  RegisterStringTable(instance, ProgramStringTable(ProgramLanguage()));
}
