// @file The bottom row's captions read at scale 1: the frame shot by `likoton --replay` in each language,
// each caption cropped inside its button's rim and enlarged three times without smoothing, as a user
// leaning towards the screen would see it, is read by tesseract (its stock Russian and English data, one
// line of text) exactly as the caption's word.
#include "scenes/button_table.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/wait.h>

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
  QProcess list;
  list.setProcessChannelMode(QProcess::MergedChannels);
  list.start(QStringLiteral("tesseract"), {QStringLiteral("--list-langs")});
  if (!list.waitForFinished(30000)) return {};
  return QString::fromUtf8(list.readAll()).split('\n', Qt::SkipEmptyParts);
}

QString Recognised(const QString& picture, const char* language) {
  QProcess tesseract;
  tesseract.start(QStringLiteral("tesseract"),
                  {picture, QStringLiteral("-"), QStringLiteral("-l"), QString::fromLatin1(language),
                   QStringLiteral("--psm"), QStringLiteral("7")});
  if (!tesseract.waitForFinished(30000)) return QStringLiteral("(tesseract did not finish)");
  return QString::fromUtf8(tesseract.readAllStandardOutput()).trimmed();
}

TEST(Captions, TheRecogniserReadsEveryCaptionOfTheBottomRowExactlyInBothLanguages) {
  const QStringList languages = TesseractLanguages();
  if (!languages.contains("rus") || !languages.contains("eng")) {
    if (qEnvironmentVariableIsSet("CI")) FAIL() << "tesseract with its rus and eng data is not installed";
    GTEST_SKIP() << "tesseract with its rus and eng data is not installed";
  }
  std::random_device random;
  const auto dir = std::filesystem::temp_directory_path() / ("likoton-captions-" + std::to_string(random()));
  std::filesystem::create_directories(dir);
  for (const bool english : {false, true}) {
    const auto shot = dir / "row.png";
    std::ofstream(dir / "session.txt") << "3000 shot " << shot.string() << "\n";
    const std::string command = std::string("cd '") + dir.string() + "' && env XDG_CONFIG_HOME='" + dir.string() +
                                "' '" + LIKOTON_PROGRAM + "' --replay session.txt --kit '" + LIKOTON_KIT_DIR +
                                "' --lang " + (english ? "en" : "ru") + " >out.txt 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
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
      EXPECT_EQ(Recognised(picture, english ? "eng" : "rus").toStdString(), english ? word.english : word.russian)
          << "caption " << word.captionId;
    }
  }
  std::filesystem::remove_all(dir);
}

} // namespace
