// @file The message box and the file dialogs: Qt's, modal, with the layer's queue served meanwhile; or
// the virtual display's scripted answers.
#include "platform/sys/dialogs.h"

#include "platform/gdi/cp1251.h"
#include "platform/sys/files.h"
#include "platform/win/desktop.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

QString FromCp1251(std::string_view text) { return QString::fromStdU16String(Cp1251ToUtf16(text)); }

// The file dialogs' titles are Qt's own texts, in the program's language as Qt's other texts are.
QString FileDialogTitle(bool save) { return QCoreApplication::translate("QFileDialog", save ? "Save As" : "Open"); }

// True only for a full QApplication; with a QGuiApplication or no application the cast gives null,
// and no widget may be created.
bool HaveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// A count, not a flag: when a dialog opened over another one closes, the outer one still counts as
// open.
int OpenDialogs = 0;

// While a Qt dialog runs its own loop, the layer's messages go on: a precise timer pumps the queue
// and wakes again for the next due timer.
class TQueueServer {
public:
  TQueueServer() {
    ++OpenDialogs;
    // Single shot, because Serve starts the timer again itself once it has pumped and knows when
    // the next timer is due.
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Serve(); });
    // With no delay, the first Serve runs as soon as the dialog's loop starts.
    timer_.start(0);
  }
  ~TQueueServer() { --OpenDialogs; }
  TQueueServer(const TQueueServer&) = delete;
  TQueueServer& operator=(const TQueueServer&) = delete;

private:
  void Serve() {
    PumpWaitingMessages();
    const std::optional<DWORD> next = NextTimerDue();
    // The difference is read as signed, so it survives the tick count's wrap: a timer due at 5
    // with the count at 0xFFFFFFFB is 10 ms away, and an overdue one gives a negative value, held
    // to 0. The cap of 50 ms bounds the wait for messages that arrive without a timer.
    const int wait = next ? std::clamp(int(std::int32_t(*next - GetTickCount())), 0, 50) : 50;
    timer_.start(wait);
  }
  QTimer timer_;
};

// The low four bits of the style choose the buttons. A Yes/No box has no Cancel, so No stands in
// for it.
int DefaultAnswer(UINT style) {
  switch (style & 0x0F) {
  case MB_YESNO:
    return IDNO;
  case MB_OK:
    return IDOK;
  default:
    return IDCANCEL;
  }
}

// An answer that the box's buttons can give, else the box's default answer.
int FitAnswer(UINT style, int answer) {
  // For example, a scripted IDYES becomes IDOK for an MB_OK box and IDCANCEL for an MB_OKCANCEL
  // box.
  switch (style & 0x0F) {
  case MB_OK:
    return IDOK;
  case MB_OKCANCEL:
    return answer == IDOK || answer == IDCANCEL ? answer : IDCANCEL;
  case MB_YESNO:
    return answer == IDYES || answer == IDNO ? answer : IDNO;
  case MB_YESNOCANCEL:
    return answer == IDYES || answer == IDNO || answer == IDCANCEL ? answer : IDCANCEL;
  default:
    // Other button sets are not checked; the answer passes through.
    return answer;
  }
}

int RunMessageBox(std::string_view text, std::string_view caption, UINT style) {
  if (!HaveWidgets()) {
    // No display to show a box on: the message goes to the terminal, and the box gives its default answer.
    std::fprintf(stderr, "%s: %s\n", FromCp1251(caption).toLocal8Bit().constData(),
                 FromCp1251(text).toLocal8Bit().constData());
    return DefaultAnswer(style);
  }
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (style & 0xF0) {
  case MB_ICONSTOP:
    icon = QMessageBox::Critical;
    break;
  case MB_ICONQUESTION:
    icon = QMessageBox::Question;
    break;
  case MB_ICONEXCLAMATION:
    icon = QMessageBox::Warning;
    break;
  case MB_ICONINFORMATION:
    icon = QMessageBox::Information;
    break;
  default:
    break;
  }
  // Ok alone remains for MB_OK and for any button set without a case below.
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  switch (style & 0x0F) {
  case MB_OKCANCEL:
    buttons = QMessageBox::Ok | QMessageBox::Cancel;
    break;
  case MB_YESNOCANCEL:
    buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    break;
  case MB_YESNO:
    buttons = QMessageBox::Yes | QMessageBox::No;
    break;
  default:
    break;
  }
  QMessageBox box(icon, FromCp1251(caption), FromCp1251(text), buttons);
  box.setWindowModality(Qt::ApplicationModal);
  // Must exist before exec, which blocks until the box closes; without it the layer's messages and
  // timers would stand still meanwhile.
  TQueueServer server;
  const int chosen = box.exec();
  switch (chosen) {
  case QMessageBox::Ok:
    return IDOK;
  case QMessageBox::Yes:
    return IDYES;
  case QMessageBox::No:
    return IDNO;
  case QMessageBox::Cancel:
    return IDCANCEL;
  default:
    return DefaultAnswer(style);
  }
}

// "Name|pattern|Name|pattern|" as Qt's name filters "Name (pattern pattern)".
QStringList NameFilters(const std::string& filter) {
  QStringList parts = FromCp1251(filter).split(QLatin1Char('|'));
  QStringList result;
  // Parts are taken in pairs. "Text|*.txt|" splits into "Text", "*.txt" and an empty last part,
  // which has no partner and ends the loop.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString name = parts[i].trimmed();
    const QString patterns = parts[i + 1].trimmed().replace(QLatin1Char(';'), QLatin1Char(' '));
    if (patterns.isEmpty()) continue;
    // A name that already shows its patterns is kept, so "Text (*.txt)" does not become "Text
    // (*.txt) (*.txt)". The patterns are compared after semicolons have turned into spaces.
    if (!name.endsWith(QLatin1Char(')')) || !name.contains(patterns))
      name += QStringLiteral(" (") + patterns + QLatin1Char(')');
    result << name;
  }
  return result;
}

// The refusal of a read-only file, code page 1251: the file's name (native bytes), then why.
std::string ReadOnlyWarning(const std::string& fileName, const TOpenSaveData& data) {
  return Utf8ToCp1251(fileName) + "\n" + data.ReadOnlyText;
}

std::string WithDefaultExtension(std::string path, const std::string& defaultExtension) {
  if (defaultExtension.empty()) return path;
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a directory: with the extension "txt", "/a.b/c" becomes
  // "/a.b/c.txt", while "/a/c.bmp" stays as it is.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) path += "." + defaultExtension;
  return path;
}

// Changes `data` only when a file is accepted; on cancel, or without widgets, it returns false and
// leaves `data` alone.
bool RunFileDialog(bool save, TOpenSaveData& data) {
  if (!HaveWidgets()) return false;
  const QStringList filters = NameFilters(data.Filter);
  QFileDialog dialog(nullptr, FileDialogTitle(save), QString::fromStdString(data.InitialDir));
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(!save && (data.Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // The option is a negative: Qt asks before overwriting only when saving with OFN_OVERWRITEPROMPT
  // set.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !(save && (data.Flags & OFN_OVERWRITEPROMPT)));
  if (Desktop().dialogScript) dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setDefaultSuffix(FromCp1251(data.DefExt));
  dialog.setWindowModality(Qt::ApplicationModal);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    // FilterIndex counts from 1 and is clamped to the list: with three filters, 0 selects the
    // first and 9 the third.
    dialog.selectNameFilter(filters[std::clamp<qsizetype>(data.FilterIndex - 1, 0, filters.size() - 1)]);
  }
  // A pattern as the initial name only chooses the filter, as in the original dialogs.
  if (!data.FileName.empty() && data.FileName.find_first_of("*?") == std::string::npos)
    dialog.selectFile(QString::fromStdString(data.FileName));
  // Declared outside the loop, so it also serves the queue during the read-only warning and when
  // the dialog is shown again.
  TQueueServer server;
  for (;;) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    const QString chosen = dialog.selectedFiles().front();
    const QFileInfo info(chosen);
    if ((data.Flags & OFN_NOREADONLYRETURN) && IsReadOnlyFile(chosen.toStdString())) {
      QMessageBox::warning(&dialog, dialog.windowTitle(),
                           FromCp1251(ReadOnlyWarning(info.fileName().toStdString(), data)));
      continue;
    }
    data.FileName = WithDefaultExtension(chosen.toStdString(), data.DefExt);
    // Back to counting from 1; a filter that is not in the list gives -1 from indexOf and so 0
    // here.
    data.FilterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    return true;
  }
}

// With a script, the request is recorded first, even if a real dialog then follows. Otherwise the
// answer comes from the script's queue without showing anything.
bool FileDialog(HWND owner, TOpenSaveData& data, bool save) {
  TDialogScript* script = Desktop().dialogScript;
  if (script) {
    TDialogRequest request;
    request.kind = save ? TDialogRequest::SaveFileKind : TDialogRequest::OpenFileKind;
    request.owner = owner;
    request.data = data;
    script->requests.push_back(request);
    if (!script->real) {
      for (;;) {
        if (script->fileAnswers.empty()) {
          // A strict script treats a missing answer as an error; any other takes it as a cancelled
          // dialog.
          if (script->strict) throw TUnansweredDialog(request);
          return false;
        }
        // Copied out, since pop_front destroys the element.
        const std::optional<std::string> answer = script->fileAnswers.front();
        script->fileAnswers.pop_front();
        // An answer without a value stands for Cancel.
        if (!answer) return false;
        const std::string chosen = WithDefaultExtension(*answer, data.DefExt);
        // The refusal is a message box of its own, and the dialog takes the next answer, as the real one asks again.
        if ((data.Flags & OFN_NOREADONLYRETURN) && IsReadOnlyFile(chosen)) {
          // This box goes through the script too: it records its own request and uses up one entry
          // of messageBoxAnswers. Choosing a read-only file and then a writable one takes two file
          // answers and one box answer.
          MessageBox(owner, ReadOnlyWarning(std::filesystem::path(chosen).filename().string(), data),
                     Utf16ToCp1251(FileDialogTitle(save).toStdU16String()), MB_OK | MB_ICONEXCLAMATION);
          continue;
        }
        data.FileName = chosen;
        return true;
      }
    }
  }
  return RunFileDialog(save, data);
}

} // namespace

int MessageBox(HWND owner, std::string_view text, std::string_view caption, UINT style) {
  TDialogScript* script = Desktop().dialogScript;
  if (script) {
    TDialogRequest request;
    request.kind = TDialogRequest::MessageBoxKind;
    request.owner = owner;
    // Copied into strings, because the script keeps the request after the caller's views may have
    // ended.
    request.text = std::string(text);
    request.caption = std::string(caption);
    request.style = style;
    script->requests.push_back(request);
    if (!script->real) {
      if (script->messageBoxAnswers.empty()) {
        if (script->strict) throw TUnansweredDialog(request);
        return DefaultAnswer(style);
      }
      const int answer = script->messageBoxAnswers.front();
      script->messageBoxAnswers.pop_front();
      return FitAnswer(style, answer);
    }
  }
  return RunMessageBox(text, caption, style);
}

// Scripted answers and messages sent to the terminal do not count, as they return before a
// TQueueServer is made.
bool DialogOpen() { return OpenDialogs > 0; }

bool GetOpenFileName(HWND owner, TOpenSaveData& data) { return FileDialog(owner, data, false); }
bool GetSaveFileName(HWND owner, TOpenSaveData& data) { return FileDialog(owner, data, true); }
