// @file The bottom row's captions read at scale 1: the frame shot by `likoton --replay` in each language,
// each caption cropped inside its button's rim and enlarged three times without smoothing, as a user
// leaning towards the screen would see it, is read by tesseract (its stock Russian and English data, one
// line of text) exactly as the caption's word.
#include "processes.h"
#include "scenes/button_table.h"

#include <QImage>
#include <QStandardPaths>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

struct TCaptionWord {
  int captionId;
  const char* russian;
  const char* english;
};
constexpr TCaptionWord CaptionWords[] = {
    {501, "Помощь", "Help"}, {506, "Запись", "Save"},  {507, "Считать", "Load"}, {508, "Новый", "New"},
    {510, "Копия", "Copy"},  {511, "Печать", "Print"}, {504, "Выход", "Exit"},
};

// Pixels of the button's rim and a margin of its face left out of the crop on each side.
constexpr int RimMargin = 4;

// The installed tesseract's languages, empty without it.
QStringList TesseractLanguages() {
  if (QStandardPaths::findExecutable(QStringLiteral("tesseract")).isEmpty()) return {};
  const TProcessRun list = RunProcess(QStringLiteral("tesseract"), {QStringLiteral("--list-langs")});
  return QString::fromStdString(list.out + list.err).split('\n', Qt::SkipEmptyParts);
}

std::string Recognised(const QString& picture, const char* language) {
  const TProcessRun run = RunProcess(QStringLiteral("tesseract"),
                                     {picture, QStringLiteral("-"), QStringLiteral("-l"), QString::fromLatin1(language),
                                      QStringLiteral("--psm"), QStringLiteral("7")});
  return QString::fromStdString(run.out).trimmed().toStdString();
}

// A scratch directory for the shots and settings, removed however the test ends.
struct TScratchDir {
  TScratchDir() { std::filesystem::create_directories(path); }
  ~TScratchDir() { std::filesystem::remove_all(path); }
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("likoton-captions-" + std::to_string(std::random_device()()));
};

TEST(Captions, TheRecogniserReadsEveryCaptionOfTheBottomRowExactlyInBothLanguages) {
  const QStringList languages = TesseractLanguages();
  if (!languages.contains("rus") || !languages.contains("eng")) {
    if (UnderCi()) FAIL() << "tesseract with its rus and eng data is not installed";
    GTEST_SKIP() << "tesseract with its rus and eng data is not installed";
  }
  const TScratchDir scratch;
  const std::filesystem::path& dir = scratch.path;
  for (const bool english : {false, true}) {
    const auto shot = dir / "row.png";
    std::ofstream(dir / "session.txt") << "3000 shot " << shot.string() << "\n";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString(dir.string()));
    const TProcessRun run = RunProcess(LIKOTON_PROGRAM,
                                       {"--replay", QString::fromStdString((dir / "session.txt").string()), "--kit",
                                        LIKOTON_KIT_DIR, "--lang", english ? "en" : "ru"},
                                       environment);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const QImage frame(QString::fromStdString(shot.string()));
    ASSERT_FALSE(frame.isNull());
    for (const TCaptionWord& word : CaptionWords) {
      const auto button = std::find_if(ProgramButtons.begin(), ProgramButtons.end(),
                                       [&](const BTNDEF& b) { return b.CaptionId == word.captionId; });
      ASSERT_NE(button, ProgramButtons.end()) << word.captionId;
      const QImage caption = frame.copy(button->X + RimMargin, button->Y + RimMargin, button->W - 2 * RimMargin,
                                        button->H - 2 * RimMargin);
      const QString picture = QString::fromStdString((dir / "caption.png").string());
      ASSERT_TRUE(caption.scaled(caption.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(picture));
      EXPECT_EQ(Recognised(picture, english ? "eng" : "rus"), english ? word.english : word.russian)
          << "caption " << word.captionId;
    }
  }
}

} // namespace
