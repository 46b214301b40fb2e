#include "ui/qt/HelpWindow.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <string>

#include "engine/CatalogueSearch.h"
#include "ui/qt/ApplicationIcon.h"
#include "ui/qt/QtText.h"

namespace orvel::qt {

namespace {

QUrl PageUrl(const std::filesystem::path& file, std::string_view anchor = {}) {
  QUrl url = QUrl::fromLocalFile(QString::fromStdString(file.string()));
  if (!anchor.empty()) url.setFragment(QString::fromStdString(std::string(anchor)));
  return url;
}

// The browser reads pages, style sheets and pictures as the anchor scan
// reads the pages: only regular files, without blocking, within the bound.
// (Qt's own reading opens a pipe in a page's place and waits on it, and
// reads a link to a device without end.)
class HelpBrowser : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;

  QVariant loadResource(int, const QUrl& name) override {
    QUrl url = name;
    if (url.isRelative()) {
      QUrl base = source();
      if (base.isEmpty() && !searchPaths().isEmpty()) base = QUrl::fromLocalFile(searchPaths().front() + u'/');
      url = base.resolved(name);
    }
    if (!url.isLocalFile()) return {};
    std::optional<std::string> bytes = ReadHelpPage(url.toLocalFile().toStdString());
    if (!bytes) return {};
    return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
  }
};

}  // namespace

HelpWindow::HelpWindow(const FunctionCatalogue& catalogue, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint), catalogue_(catalogue) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(QStringLiteral("ORVEL ヘルプ"));
  setWindowIcon(ApplicationIcon());
  resize(820, 600);

  auto button = [this](const char* name, const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
  };
  contents_ = button("cmdContents", QStringLiteral("目次(&C)"));
  back_ = button("cmdBack", QStringLiteral("戻る(&B)"));
  forward_ = button("cmdForward", QStringLiteral("進む(&F)"));
  back_->setEnabled(false);
  forward_->setEnabled(false);
  auto* searchLabel = new QLabel(QStringLiteral("関数の検索(&S):"), this);
  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("txtSearch"));
  search_->setPlaceholderText(QStringLiteral("名前または説明の語"));
  search_->setClearButtonEnabled(true);
  searchLabel->setBuddy(search_);
  results_ = new QListWidget(this);
  results_->setObjectName(QStringLiteral("lstResults"));
  browser_ = new HelpBrowser(this);
  browser_->setObjectName(QStringLiteral("helpBrowser"));
  // Links to other sites are not followed inside the help, nor handed to a
  // browser: the help is local pages only.
  browser_->setOpenExternalLinks(false);

  auto* bar = new QHBoxLayout;
  bar->addWidget(contents_);
  bar->addWidget(back_);
  bar->addWidget(forward_);
  bar->addStretch();
  auto* side = new QWidget(this);
  auto* sideLayout = new QVBoxLayout(side);
  sideLayout->setContentsMargins(0, 0, 0, 0);
  sideLayout->addWidget(searchLabel);
  sideLayout->addWidget(search_);
  sideLayout->addWidget(results_);
  auto* splitter = new QSplitter(this);
  splitter->addWidget(side);
  splitter->addWidget(browser_);
  splitter->setStretchFactor(1, 3);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(splitter);

  connect(contents_, &QPushButton::clicked, this, [this] {
    if (!folder_.empty()) browser_->setSource(PageUrl(folder_ / kHelpContentsPage));
  });
  connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, back_, &QWidget::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QWidget::setEnabled);
  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) { Search(text); });
  connect(search_, &QLineEdit::returnPressed, this, [this] {
    if (results_->count() > 0) OpenResult(results_->currentRow() < 0 ? 0 : results_->currentRow());
  });
  connect(results_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { OpenResult(results_->row(item)); });
  connect(results_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { OpenResult(results_->row(item)); });
}

void HelpWindow::ShowContents(std::u32string_view startDirectory, const std::filesystem::path& shipped) {
  std::filesystem::path folder = FindHelpFolder(startDirectory, shipped);
  if (folder != folder_ || anchors_.Empty()) {
    folder_ = folder;
    anchors_ = folder_.empty() ? HelpAnchors() : HelpAnchors::OfFolder(folder_);
  }
  if (folder_.empty()) {
    browser_->setPlainText(ToQString(MissingHelpText(startDirectory)));
    return;
  }
  browser_->setSearchPaths({QString::fromStdString(folder_.string())});
  browser_->setSource(PageUrl(folder_ / kHelpContentsPage));
}

void HelpWindow::Present() {
  if (!placed_) PlaceOnScreen();
  placed_ = true;
  search_->setFocus();
  show();
  raise();
  activateWindow();
}

// As large as designed where there is room, and centred in the free area of
// the screen the calculator is on, frame and all. The desktop's frame is not
// known before the window is shown; the calculator's, already on the screen,
// tells how wide it is.
void HelpWindow::PlaceOnScreen() {
  QWidget* owner = parentWidget();
  QScreen* screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  const QMargins frame = owner && owner->windowHandle() ? owner->windowHandle()->frameMargins() : QMargins();
  resize(size().boundedTo(area.size().shrunkBy(frame)).expandedTo(minimumSizeHint()));
  const QSize outer = size().grownBy(frame);
  // A window's place is that of its frame.
  move(area.left() + std::max(0, (area.width() - outer.width()) / 2),
       area.top() + std::max(0, (area.height() - outer.height()) / 2));
}

void HelpWindow::Search(const QString& query) {
  found_ = SearchFunctions(catalogue_, FromQString(query));
  QStringList rows;
  for (int index : found_) {
    const auto i = static_cast<size_t>(index);
    rows << ToQString(catalogue_.names[i]) + QStringLiteral("  ") +
                ToQString(catalogue_.entries[i].description);
  }
  results_->clear();
  results_->addItems(rows);
}

void HelpWindow::OpenResult(int row) {
  if (row >= 0 && static_cast<size_t>(row) < found_.size()) OpenFunction(found_[static_cast<size_t>(row)]);
}

void HelpWindow::OpenFunction(int catalogueIndex) {
  const auto i = static_cast<size_t>(catalogueIndex);
  std::optional<HelpLocation> entry = anchors_.FunctionEntry(TemplateName(catalogue_.names[i]));
  if (entry) {
    browser_->setSource(PageUrl(folder_ / entry->page, entry->anchor));
    return;
  }
  // No page has the function: its catalogue line is all there is to show.
  browser_->setPlainText(ToQString(catalogue_.names[i]) + QStringLiteral("\n\n") +
                         ToQString(catalogue_.entries[i].description));
}

}  // namespace orvel::qt
