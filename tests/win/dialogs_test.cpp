// @file The message box and the file dialogs: scripted answers on the virtual display, and the real Qt
// dialogs, answered the way a user would, while the layer's timers keep running.
#include "recorder.h"

#include "platform/gdi/cp1251.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// The dialog functions take CP1251 bytes, so the Unicode literals are converted first. The real
// dialogs are checked against the Unicode text again.
const std::string kQuestion = Utf16ToCp1251(u"Сохранить сделанные изменения?");
const std::string kCaption = Utf16ToCp1251(u"ЛИКОТОН");

// Queued answers are used in order, one for each box. An answer the box has no button for still
// uses up its turn, and an empty queue gives IDNO for MB_YESNO and IDOK for MB_OK. Unscripted
// boxes are recorded too, hence four requests.
TEST(Dialogs, AMessageBoxAnswersFromTheScriptAndRecordsTheQuestion) {
  TVirtualDisplay display;
  display.AnswerMessageBox(IDYES);
  display.AnswerMessageBox(IDOK); // not a button of MB_YESNO: the box's default, No
  EXPECT_EQ(MessageBox(7, kQuestion, kCaption, MB_YESNO | MB_ICONQUESTION), IDYES);
  EXPECT_EQ(MessageBox(7, kQuestion, kCaption, MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(MessageBox(0, "x", "y", MB_YESNO), IDNO); // nothing queued: as if closed
  EXPECT_EQ(MessageBox(0, "Restart Windows in enhanced mode.", kCaption, MB_OK | MB_ICONEXCLAMATION), IDOK);
  ASSERT_EQ(display.DialogRequests().size(), 4u);
  const TDialogRequest& first = display.DialogRequests().front();
  EXPECT_EQ(first.kind, TDialogRequest::MessageBoxKind);
  EXPECT_EQ(first.owner, 7u);
  EXPECT_EQ(first.text, kQuestion);
  EXPECT_EQ(first.caption, kCaption);
  EXPECT_EQ(first.style, MB_YESNO | MB_ICONQUESTION);
}

TEST(Dialogs, AFileDialogAnswersFromTheScriptWithTheDefaultExtension) {
  TVirtualDisplay display;
  TOpenSaveData data;
  data.Filter = "Portrait Files (*.por)|*.por|Bitmap Files (*.bmp)|*.bmp";
  data.DefExt = "por";
  data.FileName = "*.por";
  data.Flags = OFN_HIDEREADONLY | OFN_NOREADONLYRETURN | OFN_OVERWRITEPROMPT;
  // The three answers cover a name without an extension, which gets DefExt; a name with one, kept
  // with its capitals; and a cancel.
  display.AnswerFileDialog("/tmp/portraits/face");
  display.AnswerFileDialog("/tmp/portraits/face.BMP");
  display.AnswerFileDialog(std::nullopt);
  EXPECT_TRUE(GetSaveFileName(0, data));
  EXPECT_EQ(data.FileName, "/tmp/portraits/face.por");
  EXPECT_TRUE(GetSaveFileName(0, data));
  EXPECT_EQ(data.FileName, "/tmp/portraits/face.BMP");
  EXPECT_FALSE(GetOpenFileName(0, data));
  EXPECT_EQ(data.FileName, "/tmp/portraits/face.BMP"); // a cancel leaves the name
  ASSERT_EQ(display.DialogRequests().size(), 3u);
  EXPECT_EQ(display.DialogRequests()[0].kind, TDialogRequest::SaveFileKind);
  // FileName is both input and output, and the calls have overwritten it since. The request must
  // hold its own copy to still show "*.por".
  EXPECT_EQ(display.DialogRequests()[0].data.FileName, "*.por");
  EXPECT_EQ(display.DialogRequests()[2].kind, TDialogRequest::OpenFileKind);
}

// Types a name into a file dialog's name box (selectFile leaves a focused box alone).
void TypeFileName(QFileDialog* dialog, const QString& name) {
  // The box is found by the object name Qt's own dialog widget gives it. A dialog without such a
  // child is left as it is.
  if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) edit->setText(name);
}

// Answers the next modal Qt dialog the way a user would, from a 10 ms timer, until `answer` says it is
// done (a file dialog may refuse an accept until it has read its directory).
void AnswerNextDialog(std::function<bool(QWidget*)> answer) {
  // Call this before opening the dialog: the opening call blocks, and the timer fires from the
  // event loop that runs inside it. A tick with no modal widget, or an answer of false, leaves the
  // timer running for another try. The callback is copied but whatever it captures by reference is
  // not, so those variables must outlive the dialog.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, answer] {
    // The timer is still emitting its signal here, so its deletion has to wait for the event loop.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && answer(modal)) timer->deleteLater();
  });
  timer->start();
}

TEST(Dialogs, TheRealMessageBoxRunsWhileTimersAndPostedMessagesGoOn) {
  TVirtualDisplay display;
  display.UseRealDialogs(true);
  TLog log;
  TRecorder w(nullptr, log, {0, 0, 10, 10});
  // Limits the log to the two messages under test, so the exact list at the end is not disturbed
  // by others.
  w.only = {WM_TIMER, WM_USER};
  ASSERT_TRUE(w.Create());
  w.SetTimer(1, 50);
  PostMessage(w.GetHandle(), WM_USER, 0, 0);
  QString shownText, shownTitle;
  AnswerNextDialog([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box) return false;
    // The box is up: the posted message has been served; let the clock run into two ticks.
    if (Messages(log).size() < 1) return false;
    // Each stall equals the timer's 50 ms period and is pumped before the next, so each round
    // yields one WM_TIMER.
    display.Stall(50);
    PumpWaitingMessages();
    display.Stall(50);
    PumpWaitingMessages();
    // Read before the click, which ends the box.
    shownText = box->text();
    shownTitle = box->windowTitle();
    box->button(QMessageBox::Yes)->click();
    return true;
  });
  EXPECT_EQ(MessageBox(w.GetHandle(), kQuestion, kCaption, MB_YESNO | MB_ICONQUESTION), IDYES);
  EXPECT_EQ(shownText, QStringLiteral("Сохранить сделанные изменения?"));
  EXPECT_EQ(shownTitle, QStringLiteral("ЛИКОТОН"));
  // WM_USER comes first because the callback does not move the clock until that message is logged.
  EXPECT_EQ(Messages(log), (std::vector<UINT>{WM_USER, WM_TIMER, WM_TIMER}));
}

TEST(Dialogs, TheRealSaveDialogOffersTheFiltersStartsInTheDirectoryAndAddsTheExtension) {
  TVirtualDisplay display;
  display.UseRealDialogs(true);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TOpenSaveData data;
  data.Filter = "Portrait Files (*.por)|*.por|Bitmap Files (*.bmp)|*.bmp";
  data.DefExt = "por";
  // A pattern rather than a name; the name comes from what is typed.
  data.FileName = "*.por";
  data.InitialDir = dir.path().toStdString();
  data.Flags = OFN_HIDEREADONLY | OFN_NOREADONLYRETURN | OFN_OVERWRITEPROMPT;
  QStringList filters;
  QString directory;
  AnswerNextDialog([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog) return false;
    filters = dialog->nameFilters();
    directory = dialog->directory().absolutePath();
    TypeFileName(dialog, QStringLiteral("face"));
    // accept is protected in QFileDialog, so it is called by name through the meta-object system.
    // If the dialog refuses and stays visible, false makes the next tick type the name and accept
    // again.
    QMetaObject::invokeMethod(dialog, "accept");
    return !dialog->isVisible();
  });
  ASSERT_TRUE(GetSaveFileName(0, data));
  // The filter string alternates descriptions and patterns between bars; the descriptions are what
  // the dialog lists.
  EXPECT_EQ(filters, (QStringList{QStringLiteral("Portrait Files (*.por)"), QStringLiteral("Bitmap Files (*.bmp)")}));
  EXPECT_EQ(directory, QDir(dir.path()).absolutePath());
  // Only "face" was typed, so ".por" comes from DefExt. The directory is new and empty, so the
  // overwrite prompt has nothing to ask about.
  EXPECT_EQ(data.FileName, QDir(dir.path()).filePath(QStringLiteral("face.por")).toStdString());
}

TEST(Dialogs, TheRealOpenDialogAsksForAnExistingFileAndReturnsIt) {
  TVirtualDisplay display;
  display.UseRealDialogs(true);
  QTemporaryDir dir;
  QFile file(QDir(dir.path()).filePath(QStringLiteral("old.por")));
  // The file may be empty: it only has to exist for the dialog to accept its name.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  TOpenSaveData data;
  data.Filter = "Portrait Files (*.por)|*.por|";
  data.DefExt = "por";
  data.InitialDir = dir.path().toStdString();
  data.Flags = OFN_HIDEREADONLY | OFN_NOREADONLYRETURN | OFN_FILEMUSTEXIST;
  AnswerNextDialog([&](QWidget* modal) {
    // Before the dialog has read its directory it says the file does not exist: try again.
    if (auto* warning = qobject_cast<QMessageBox*>(modal)) {
      // The warning is now the active modal widget, in front of the file dialog, and has to go
      // before the dialog can be answered again.
      warning->close();
      return false;
    }
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog) return false;
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    // The full path is typed, so the result does not hinge on the directory shown.
    TypeFileName(dialog, file.fileName());
    QMetaObject::invokeMethod(dialog, "accept");
    return !dialog->isVisible();
  });
  ASSERT_TRUE(GetOpenFileName(0, data));
  EXPECT_EQ(data.FileName, file.fileName().toStdString());
}

TEST(Dialogs, TheFileDialogsTitlesAreQtsOwnTextsInTheLanguageQtSpeaks) {
  QTranslator russian;
  // Without the translation the titles would stay in English and the comparison fail, so a missing
  // file skips the test, except under CI, where it is a failure.
  if (!russian.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qt"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    if (qEnvironmentVariableIsSet("CI")) FAIL() << "Qt's Russian translations are not installed";
    GTEST_SKIP() << "Qt's Russian translations are not installed";
  }
  ASSERT_TRUE(QCoreApplication::installTranslator(&russian));
  TVirtualDisplay display;
  display.UseRealDialogs(true);
  QStringList titles;
  for (const bool save : {true, false}) {
    // Armed anew for each dialog, because the timer deletes itself once it has its answer. Saving
    // goes first, which fixes the order of the titles.
    AnswerNextDialog([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (!dialog) return false;
      titles << dialog->windowTitle();
      // The title is taken first; rejecting then makes either call return FALSE.
      dialog->reject();
      return true;
    });
    TOpenSaveData data;
    data.Filter = "Portrait Files (*.por)|*.por|";
    EXPECT_FALSE(save ? GetSaveFileName(0, data) : GetOpenFileName(0, data));
  }
  // The translator applies to the whole application, so it is removed before later tests open
  // dialogs.
  QCoreApplication::removeTranslator(&russian);
  EXPECT_EQ(titles, (QStringList{QStringLiteral("Сохранить как"), QStringLiteral("Открыть")}));
}

} // namespace
