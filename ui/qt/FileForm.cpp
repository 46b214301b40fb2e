/*
 * Builds the file dialog's twelve controls from a twip design and moves through folders, listing
 * those that match the chosen type's pattern. Choose runs Prepare, then exec, then hands back
 * chosen_. Prepare resets the result, fills the type list and opens the proposed folder.
 * OpenFolder reads the entries once into entries_, and the folder list, drive box and file list
 * are all drawn from them. Only PressOk's accept path sets chosen_, while Prepare and reject clear
 * it, so a showing ended any other way yields nothing. List rows carry the exact path bytes or
 * file index, because their shown text may differ from the names.
 */
#include "ui/qt/FileForm.h"

#include <QComboBox>
#include <algorithm>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>

#include "ui/Layout.h"
#include "ui/qt/ControlWidgets.h"
#include "ui/qt/DialogPlacement.h"
#include "ui/qt/QtText.h"

namespace orvel::qt {

namespace {

// The dialog's design: 6000 x 3000 twips, the name and files on the left,
// the folders and drives in the middle, the buttons on the right.
struct Placed {
  const char* name;
  TwipRect rect;
};
constexpr int kFormWidth = 6000, kFormHeight = 3000;
// The order matches the widgets array in BuildControls, which pairs the two by index, so both must
// change together.
constexpr Placed kLayout[] = {
    {"lblFileName", {120, 90, 2300, 240}},     {"txtFileName", {120, 330, 2300, 300}},
    {"filFiles", {120, 690, 2300, 1380}},      {"Label1", {120, 2130, 2300, 240}},
    {"cboFiletype", {120, 2370, 2300, 330}},   {"lblDirectories", {2520, 90, 2220, 240}},
    {"lblCurrentDir", {2520, 330, 2220, 300}}, {"dirDirs", {2520, 690, 2220, 1380}},
    {"lblDrives", {2520, 2130, 2220, 240}},    {"drvDrives", {2520, 2370, 2220, 330}},
    {"cmdOk", {4860, 330, 1020, 360}},         {"cmdCancel", {4860, 780, 1020, 360}},
};

// Converts through toStdString, that is through UTF-8.
std::filesystem::path PathOf(const QString& text) { return std::filesystem::path(text.toStdString()); }
// A folder's bytes travel with its row, since its text may not be them.
QByteArray PathBytes(const std::filesystem::path& path) { return QByteArray::fromStdString(path.native()); }
// Rebuilds a folder path from the bytes stored on its list row, unchanged.
std::filesystem::path PathOf(const QByteArray& bytes) { return std::filesystem::path(bytes.toStdString()); }
QString Shown(const std::u32string& name) { return ToQString(ShownName(name)); }

// Keeps only the volumes Qt reports as valid and ready, each with its root, file system type and
// name.
std::vector<MountedVolume> MountedVolumes() {
  std::vector<MountedVolume> volumes;
  for (const QStorageInfo& storage : QStorageInfo::mountedVolumes())
    if (storage.isValid() && storage.isReady())
      volumes.push_back({PathOf(storage.rootPath()), storage.fileSystemType().toStdString(),
                         FromQString(storage.name())});
  return volumes;
}

}  // namespace

FileForm::FileForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FileForm"));
  setWindowTitle(QStringLiteral("ファイル入出力"));
  RemoveSystemMenuItems(this);
  // The design's twips are turned into a fixed pixel size using this widget's own twips per pixel.
  setFixedSize(TwipsToPixels(kFormWidth, TwipsPerPixel(*this)), TwipsToPixels(kFormHeight, TwipsPerPixel(*this)));
  BuildControls();
  // This runs after BuildControls because drvDrives_ exists only then. The combo's rows and
  // drives_ share their indexes, which ChooseDrive relies on.
  drives_ = DriveList(PathOf(QDir::homePath()), MountedVolumes());
  for (const Drive& drive : drives_) drvDrives_->addItem(ToQString(drive.label));
}

void FileForm::BuildControls() {
  auto label = [this](const char16_t* text) { return new QLabel(QString::fromUtf16(text), this); };
  QLabel* lblFileName = label(u" ﾌｧｲﾙ名(&N):");
  // The starting text matches pattern_'s default.
  txtFileName_ = new QLineEdit(QStringLiteral("*.txt"), this);
  lblFileName->setBuddy(txtFileName_);
  filFiles_ = new QListWidget(this);
  QLabel* lblDirectories = label(u" ﾃﾞｨﾚｸﾄﾘ(&D):");
  lblCurrentDir_ = new QLabel(this);
  lblCurrentDir_->setFrameShape(QFrame::Box);
  lblCurrentDir_->setTextFormat(Qt::PlainText);
  dirDirs_ = new QListWidget(this);
  lblDirectories->setBuddy(dirDirs_);
  QLabel* label1 = label(u" ﾌｧｲﾙ 形式(&T):");
  cboFiletype_ = new QComboBox(this);
  label1->setBuddy(cboFiletype_);
  QLabel* lblDrives = label(u" ﾄﾞﾗｲﾌﾞ(&V):");
  drvDrives_ = new QComboBox(this);
  lblDrives->setBuddy(drvDrives_);
  cmdOk_ = new QPushButton(QStringLiteral("OK"), this);
  // As the default button, OK is pressed by Enter in the name box, while Cancel never takes that
  // role.
  cmdOk_->setDefault(true);
  cmdCancel_ = new QPushButton(QString::fromUtf16(u"ｷｬﾝｾﾙ"), this);
  cmdCancel_->setAutoDefault(false);

  QWidget* widgets[] = {lblFileName, txtFileName_, filFiles_, label1, cboFiletype_, lblDirectories,
                        lblCurrentDir_, dirDirs_, lblDrives, drvDrives_, cmdOk_, cmdCancel_};
  for (size_t i = 0; i < std::size(kLayout); ++i) {
    widgets[i]->setObjectName(QString::fromLatin1(kLayout[i].name));
    widgets[i]->setGeometry(PixelRectOf(kLayout[i].rect, TwipsPerPixel(*this)));
  }

  connect(cboFiletype_, &QComboBox::activated, this, [this](int item) { ChooseType(item); });
  connect(drvDrives_, &QComboBox::activated, this, [this](int index) { ChooseDrive(index); });
  // Activation opens the folder from its stored bytes, not from the indented shown text.
  connect(dirDirs_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    OpenFolder(PathOf(item->data(Qt::UserRole).toByteArray()));
  });
  // A click only puts the name in the box, while a double click also presses OK.
  connect(filFiles_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { ShowName(NameOfItem(item)); });
  connect(filFiles_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    ShowName(NameOfItem(item));
    PressOk();
  });
  // An empty name box leaves OK disabled.
  connect(txtFileName_, &QLineEdit::textChanged, this,
          [this](const QString& text) { cmdOk_->setEnabled(!text.isEmpty()); });
  connect(cmdOk_, &QPushButton::clicked, this, [this] { PressOk(); });
  connect(cmdCancel_, &QPushButton::clicked, this, [this] { reject(); });
}

std::optional<std::filesystem::path> FileForm::Choose(std::u32string_view typeName, std::u32string_view extension,
                                                      std::u32string_view verb,
                                                      const std::filesystem::path& proposedName) {
  Prepare(typeName, extension, verb, proposedName);
  exec();
  return chosen_;
}

void FileForm::Prepare(std::u32string_view typeName, std::u32string_view extension, std::u32string_view verb,
                       const std::filesystem::path& proposedName) {
  // Clearing here keeps the previous showing's result from surviving into this one.
  chosen_.reset();
  extension_ = extension;
  cboFiletype_->clear();
  for (const std::u32string& item : FileTypeItems(typeName, extension)) cboFiletype_->addItem(ToQString(item));
  cboFiletype_->setCurrentIndex(0);
  // Item 0 is the pattern that the combo index, just set, shows.
  pattern_ = FileTypePattern(0, extension_);
  std::error_code error;
  // The first showing starts in the process's current directory, and a failure there leaves an
  // empty path. Later showings reuse the last folder opened.
  std::filesystem::path current = folder_.empty() ? std::filesystem::current_path(error) : folder_;
  ProposedFile proposed = SplitProposedName(NameOfPath(proposedName), current);
  // OpenFolder fills the name box with the pattern, so ShowName must come after it for the
  // proposed name to stay.
  OpenFolder(proposed.folder);
  setWindowTitle(ToQString(FileDialogCaption(typeName, verb)));
  ShowName(proposed.name);
  txtFileName_->selectAll();
  txtFileName_->setFocus();
}

void FileForm::OpenFolder(const std::filesystem::path& folder) {
  // Normalising, for example "a/b/../c" to "a/c", lets the row comparison below and DriveOfFolder
  // match the same folder.
  folder_ = folder.lexically_normal();
  entries_ = ReadFolder(folder_);
  dirDirs_->clear();
  const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
  for (const DirectoryRow& row : DirectoryListRows(folder_, entries_.folders)) {
    auto* item = new QListWidgetItem(row.open ? open : closed,
                                     QString(row.depth * 2, QLatin1Char(' ')) + Shown(row.label));
    item->setData(Qt::UserRole, PathBytes(row.path));
    dirDirs_->addItem(item);
    if (row.path == folder_) dirDirs_->setCurrentItem(item);
  }
  lblCurrentDir_->setText(Shown(NameOfPath(folder_)));
  lblCurrentDir_->setToolTip(lblCurrentDir_->text());
  // The drive box follows the open folder.
  drvDrives_->setCurrentIndex(DriveOfFolder(drives_, folder_));
  ShowFiles();
  // After a move the name box shows the current pattern again.
  txtFileName_->setText(ToQString(pattern_));
}

void FileForm::ChooseType(int item) {
  pattern_ = FileTypePattern(item, extension_);
  ShowFiles();
  txtFileName_->setText(ToQString(pattern_));
}

void FileForm::ChooseDrive(int index) {
  // Indexes outside drives_, such as -1, are ignored.
  if (index >= 0 && static_cast<size_t>(index) < drives_.size()) OpenFolder(drives_[static_cast<size_t>(index)].root);
}

void FileForm::ShowFiles() {
  filFiles_->clear();
  for (const std::u32string& name : MatchingFiles(entries_.files, pattern_)) {
    auto* item = new QListWidgetItem(Shown(name));
    // Finds the first equal name in entries_.files. With files {a.txt, b.txt} and match b.txt, the
    // stored index is 1, so NameOfItem returns those exact bytes.
    const auto index = std::find(entries_.files.begin(), entries_.files.end(), name) - entries_.files.begin();
    item->setData(Qt::UserRole, static_cast<qulonglong>(index));
    filFiles_->addItem(item);
  }
}

std::u32string FileForm::NameOfItem(const QListWidgetItem* item) const {
  const size_t index = item->data(Qt::UserRole).toULongLong();
  // Out of range, it falls back to the row's text.
  return index < entries_.files.size() ? entries_.files[index] : FromQString(item->text());
}

void FileForm::ShowName(const std::u32string& name) {
  shownName_ = name;
  txtFileName_->setText(Shown(name));
}

void FileForm::PressOk() {
  std::u32string name = FromQString(txtFileName_->text());
  // Unchanged since it was put there, the box stands for those bytes.
  if (!shownName_.empty() && name == ShownName(shownName_)) name = shownName_;
  switch (CheckFileName(name)) {
    case FileNameCheck::Refuse:
      if (showMessage) showMessage(kInvalidFileNameMessage);
      break;
    case FileNameCheck::Pattern:
      // An empty pattern leaves the file list as it is.
      if (!name.empty()) {
        pattern_ = name;
        ShowFiles();
      }
      break;
    case FileNameCheck::Accept:
      // It returns right away, so the focus step below runs only after a refusal or a new pattern.
      chosen_ = PathOfName(ChosenFileName(name, folder_));
      accept();
      return;
  }
  txtFileName_->setFocus();
}

void FileForm::reject() {
  // Cancel, Esc and the frame: the calling operation does nothing.
  txtFileName_->clear();
  chosen_.reset();
  QDialog::reject();
}

void FileForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centring happens only on the first showing, after the base handler, so later showings keep the
  // place the user gave the window.
  if (!centred_) CentreOnScreen(this);
  centred_ = true;
}

}  // namespace orvel::qt
