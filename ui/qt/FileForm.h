// The file dialog FileForm: the calculator's own modal dialog for the name of
// a data file to read or write. Its rules are in ui/FileDialogRules.h; this
// builds the widgets (each named after its control) and moves through the
// folders. It never changes the process's current directory: it hands back a
// full name, so the read-out's wave files and the rest of the program keep
// finding what they look up there.
#pragma once

#include <QDialog>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/FileDialogRules.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace orvel::qt {

class FileForm : public QDialog {
 public:
  explicit FileForm(QWidget* parent = nullptr);

  // The message box for a refused name (the main window's, so tests can
  // answer it).
  std::function<void(std::u32string_view)> showMessage;

  // Shows the dialog modally for one file: the full name chosen, or nothing
  // for Cancel.
  std::optional<std::filesystem::path> Choose(std::u32string_view typeName, std::u32string_view extension,
                                              std::u32string_view verb, const std::filesystem::path& proposedName);

  // The steps of a showing, apart for the tests: the parameters applied
  // (caption, type items, folder, name box), and the full name after OK.
  void Prepare(std::u32string_view typeName, std::u32string_view extension, std::u32string_view verb,
               const std::filesystem::path& proposedName);
  const std::optional<std::filesystem::path>& ChosenFile() const { return chosen_; }

  const std::filesystem::path& Folder() const { return folder_; }
  void OpenFolder(const std::filesystem::path& folder);

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  void BuildControls();
  void ChooseType(int item);
  void ChooseDrive(int index);
  void ShowFiles();
  void PressOk();
  void ShowName(const std::u32string& name);
  std::u32string NameOfItem(const QListWidgetItem* item) const;

  QLineEdit* txtFileName_;
  QListWidget* filFiles_;
  QLabel* lblCurrentDir_;
  QListWidget* dirDirs_;
  QComboBox* cboFiletype_;
  QComboBox* drvDrives_;
  QPushButton* cmdOk_;
  QPushButton* cmdCancel_;

  std::u32string extension_;
  std::u32string pattern_ = U"*.txt";
  std::filesystem::path folder_;
  FolderEntries entries_;
  std::vector<Drive> drives_;
  std::optional<std::filesystem::path> chosen_;
  // The name last put into the name box from a list or the proposal, as its
  // bytes (NameOfPath): the box shows it as text, which may not be the bytes.
  std::u32string shownName_;
  bool centred_ = false;
};

}  // namespace orvel::qt
