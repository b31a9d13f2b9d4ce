/*
 * Shows one device's files and network servers as an explorer panel. It keeps no file data of its
 * own: every action goes to `m_app.desktops()` together with `m_id`, and `refresh()` redraws the
 * address, toolbar, crumbs, tree and list from that session's explorer state (place, selected,
 * hidden, message). The crumbs, the tree and the list each build a signature string of what they
 * would show, and they rebuild their widgets only when it differs from the last one. Naming,
 * delete confirmation and text editing happen inline: `m_nameRow` with the pending `m_nameDone`
 * callback, `m_question` with `m_questionPath`, and the `m_editor` page of the `m_right` stack.
 * Tree and list rows carry their kind, path and server in item data roles, and `activate()` acts
 * on the kind.
 */
#include "ui/explorer_view.h"

#include <QCheckBox>
#include <QDateTime>
#include <QTimeZone>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/application.h"
#include "orvos/explorer.h"
#include "orvos/fs_paths.h"
#include "ui/tool_field.h"
#include "ui/widget_text.h"

namespace orv::ui {

namespace {

// Converts with `QString::fromStdString`, which reads the bytes as UTF-8.
QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

using Kind = orvos::ExplorerPlace::Kind;

// What a row of the tree or the list stands for.
enum Role { PathRole = Qt::UserRole, KindRole, ServerRole };
// These values are stored in KindRole; `activate()` and the icon choice compare against them.
const QString kThisPc = "thispc", kDocs = "docs", kDisk = "disk", kFolder = "folder", kFile = "file",
              kNetwork = "network", kServer = "server", kNote = "note";

// Each pair is an action key (passed to `run()`, used in the object name and as the `m_tools` key)
// and its text key. The order here is the button order.
const char* const kToolKeys[][2] = {{"newFolder", "orv.fsNewFolder"}, {"newFile", "orv.nieuwBestand"},
                                    {"open", "orv.openen"},           {"copy", "orv.fsCopy"},
                                    {"paste", "orv.fsPaste"},         {"rename", "orv.fsRename"},
                                    {"delete", "orv.verwijderen"}};

}  // namespace

// Builds the widgets from top to bottom, pre-expands the "thispc", "C:\\" and "network" tree rows,
// and ends with `refresh()` to fill everything from the session.
ExplorerView::ExplorerView(app::Application& app, std::string deviceId, QWidget* parent)
    : AppContent(parent), m_app(app), m_id(std::move(deviceId)) {
  setObjectName("explorerView");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->setSpacing(6);

  auto* addressRow = new QHBoxLayout;
  m_address = new QLineEdit(this);
  m_address->setObjectName("explorerAddress");
  m_go = new QPushButton(this);
  m_go->setObjectName("explorerGo");
  // The typed address goes to the session as is; Enter and the button do the same thing.
  auto go = [this] { m_app.desktops().explorerGo(m_id, m_address->text().toStdString()); };
  runOnEnter(m_address, go);
  connect(m_go, &QPushButton::clicked, this, go);
  addressRow->addWidget(m_address, 1);
  addressRow->addWidget(m_go);
  layout->addLayout(addressRow);

  m_crumbs = new QHBoxLayout;
  m_crumbs->setSpacing(2);
  layout->addLayout(m_crumbs);

  auto* tools = new QHBoxLayout;
  tools->setSpacing(4);
  for (const auto& [key, text] : kToolKeys) {
    auto* b = new QPushButton(this);
    b->setObjectName(QString("explorer_") + key);
    const std::string action = key;
    connect(b, &QPushButton::clicked, this, [this, action] { run(action); });
    m_tools[key] = b;
    tools->addWidget(b);
  }
  tools->addStretch(1);
  m_hidden = new QCheckBox(this);
  m_hidden->setObjectName("explorerHidden");
  // Stores the setting in the session. `refresh()` blocks this box's signals when it sets the box
  // back, so the two do not loop.
  connect(m_hidden, &QCheckBox::toggled, this, [this](bool on) { m_app.desktops().explorerSetHidden(m_id, on); });
  tools->addWidget(m_hidden);
  layout->addLayout(tools);

  // Asking a name (new folder, rename) and the question before a delete, in the window itself.
  m_nameRow = new QWidget(this);
  {
    auto* row = new QHBoxLayout(m_nameRow);
    row->setContentsMargins(0, 0, 0, 0);
    m_name = new QLineEdit(m_nameRow);
    m_name->setObjectName("explorerName");
    m_nameOk = new QPushButton(m_nameRow);
    m_nameOk->setObjectName("explorerNameOk");
    m_nameCancel = new QPushButton(m_nameRow);
    m_nameCancel->setObjectName("explorerNameCancel");
    // Takes the pending callback out of `m_nameDone`, hides the row and calls the callback with
    // the untrimmed name. Cancel sets the callback to null so nothing runs.
    auto ok = [this] {
      auto done = std::move(m_nameDone);
      m_nameRow->hide();
      if (done) done(m_name->text().toStdString());
    };
    runOnEnter(m_name, ok);
    connect(m_nameOk, &QPushButton::clicked, this, ok);
    connect(m_nameCancel, &QPushButton::clicked, this, [this] {
      m_nameDone = nullptr;
      m_nameRow->hide();
    });
    row->addWidget(m_name, 1);
    row->addWidget(m_nameOk);
    row->addWidget(m_nameCancel);
  }
  m_nameRow->hide();
  layout->addWidget(m_nameRow);
  m_question = new QWidget(this);
  m_question->setObjectName("explorerQuestion");
  {
    auto* row = new QHBoxLayout(m_question);
    row->setContentsMargins(0, 0, 0, 0);
    m_questionText = new QLabel(m_question);
    m_questionText->setObjectName("explorerQuestionText");
    m_questionText->setWordWrap(true);
    m_questionText->setTextFormat(Qt::PlainText);
    m_questionYes = new QPushButton(m_question);
    m_questionYes->setObjectName("explorerQuestionYes");
    m_questionNo = new QPushButton(m_question);
    m_questionNo->setObjectName("explorerQuestionNo");
    connect(m_questionYes, &QPushButton::clicked, this, [this] {
      m_question->hide();
      // Deletes `m_questionPath`, which `run()` set when it showed the question.
      m_app.desktops().explorerDelete(m_id, m_questionPath);
    });
    connect(m_questionNo, &QPushButton::clicked, this, [this] { m_question->hide(); });
    row->addWidget(m_questionText, 1);
    row->addWidget(m_questionYes);
    row->addWidget(m_questionNo);
  }
  m_question->hide();
  layout->addWidget(m_question);

  auto* split = new QSplitter(this);
  m_tree = new QTreeWidget(split);
  m_tree->setObjectName("explorerTree");
  m_tree->setHeaderHidden(true);
  connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { activate(item); });
  // Expansions are recorded by PathRole so `updateTree` can restore them after a rebuild.
  connect(m_tree, &QTreeWidget::itemExpanded, this,
          [this](QTreeWidgetItem* item) { m_expanded.insert(item->data(0, PathRole).toString().toStdString()); });
  connect(m_tree, &QTreeWidget::itemCollapsed, this,
          [this](QTreeWidgetItem* item) { m_expanded.erase(item->data(0, PathRole).toString().toStdString()); });
  m_right = new QStackedWidget(split);
  m_list = new QTreeWidget(m_right);
  m_list->setObjectName("explorerList");
  m_list->setRootIsDecorated(false);
  m_list->setColumnCount(3);
  m_list->header()->setStretchLastSection(false);
  m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  m_list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  m_list->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
  connect(m_list, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) { activate(item); });
  // Only folder and file rows become the session's selection; any other row, or no row, clears it
  // with "". `updateList` blocks these signals while rebuilding.
  connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    const QString kind = item ? item->data(0, KindRole).toString() : QString();
    m_app.desktops().explorerSelect(
        m_id, item && (kind == kFolder || kind == kFile) ? item->data(0, PathRole).toString().toStdString() : "");
  });
  m_right->addWidget(m_list);
  m_editor = new QWidget(m_right);
  m_editor->setObjectName("explorerEditor");
  {
    auto* box = new QVBoxLayout(m_editor);
    box->setContentsMargins(0, 0, 0, 0);
    m_editorName = new QLineEdit(m_editor);
    m_editorName->setObjectName("editorName");
    m_editorText = new QPlainTextEdit(m_editor);
    m_editorText->setObjectName("editorText");
    auto* buttons = new QHBoxLayout;
    m_editorSave = new QPushButton(m_editor);
    m_editorSave->setObjectName("editorSave");
    m_editorCancel = new QPushButton(m_editor);
    m_editorCancel->setObjectName("editorCancel");
    connect(m_editorSave, &QPushButton::clicked, this, [this] {
      // `m_editorPath` is empty for a new file. When the save returns a message the editor stays
      // open; an empty message returns to the list.
      const Message m = m_app.desktops().explorerSave(m_id, m_editorPath, m_editorName->text().toStdString(),
                                                      m_editorText->toPlainText().toStdString());
      if (m.empty()) m_right->setCurrentWidget(m_list);
    });
    connect(m_editorCancel, &QPushButton::clicked, this, [this] { m_right->setCurrentWidget(m_list); });
    buttons->addStretch(1);
    buttons->addWidget(m_editorSave);
    buttons->addWidget(m_editorCancel);
    box->addWidget(m_editorName);
    box->addWidget(m_editorText, 1);
    box->addLayout(buttons);
  }
  m_right->addWidget(m_editor);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 3);
  // Starts at 200 and 520 pixels; on resize the extra space is split 1:3.
  split->setSizes({200, 520});
  layout->addWidget(split, 1);

  m_message = new QLabel(this);
  m_message->setObjectName("explorerMessage");
  m_message->setWordWrap(true);
  m_message->setTextFormat(Qt::PlainText);
  layout->addWidget(m_message);
  // These match the PathRole values `updateTree` gives to This PC, the local disk and Network.
  m_expanded = {"thispc", "C:\\", "network"};
  setFocusProxy(m_list);
  refresh();
}

QString ExplorerView::t(const char* key) const {
  return qs(m_app.text({key, {}, {}}));
}

QString ExplorerView::t(const Message& m) const {
  return qs(m_app.text(m));
}

// Returns nullopt when there is no file context or no selection; the lookup itself can also find
// nothing.
std::optional<orvos::FsItem> ExplorerView::selectedItem() const {
  const auto& e = m_app.desktops().session(m_id).explorer;
  const auto ctx = m_app.desktops().fsContext(m_id);
  if (!ctx || e.selected.empty()) return std::nullopt;
  return orvos::lookup(*ctx, e.selected);
}

// Hides the delete question so only one prompt shows, replaces any pending callback, and selects
// the text so typing overwrites it.
void ExplorerView::askName(const QString& initial, std::function<void(const std::string&)> done) {
  m_question->hide();
  m_nameDone = std::move(done);
  m_name->setText(initial);
  m_nameRow->show();
  m_name->setFocus();
  m_name->selectAll();
}

// Open, copy, rename and delete need a selected item and say so when there is none. New folder and
// paste work on the current place. Protected items and places are refused unless the context is
// admin.
void ExplorerView::run(const std::string& action) {
  auto& desk = m_app.desktops();
  const auto ctx = desk.fsContext(m_id);
  if (!ctx) return;
  const bool needsItem = action == "open" || action == "copy" || action == "rename" || action == "delete";
  const auto item = selectedItem();
  if (needsItem && !item) {
    desk.explorerSay(m_id, {"orv.kiesEerstEenBestand", {}, {}});
    return;
  }
  if (action == "newFolder") {
    const auto& place = desk.session(m_id).explorer.place;
    if (const auto here = orvos::lookup(*ctx, place.path); here && here->isProtected && !ctx->admin) {
      desk.explorerSay(m_id, {"orv.fsAccessDenied", {}, {}});
      return;
    }
    askName(t("orv.fsNewFolderName"), [this](const std::string& name) { m_app.desktops().explorerNewFolder(m_id, name); });
  } else if (action == "newFile") {
    const model::Device* d = m_app.document().findDevice(m_id);
    m_editorPath.clear();
    m_editorName->setReadOnly(false);
    m_editorName->setText(t({"orv.notitieVanTxt", {{"label", d ? d->label : ""}}, {}}));
    m_editorText->clear();
    m_right->setCurrentWidget(m_editor);
    m_editorText->setFocus();
  } else if (action == "open") {
    // A folder becomes the new place; a file opens in the editor.
    if (item->dir)
      desk.explorerShow(m_id, {Kind::Folder, item->path, {}});
    else
      openFile(*item);
  } else if (action == "copy") {
    desk.explorerCopy(m_id, item->path);
  } else if (action == "paste") {
    desk.explorerPaste(m_id);
  } else if (action == "rename") {
    if (item->isProtected && !ctx->admin) {
      desk.explorerSay(m_id, {"orv.fsAccessDenied", {}, {}});
      return;
    }
    const std::string path = item->path;
    // The path is copied, so the rename applies to the item selected when the name was asked, even
    // if the selection changes later.
    askName(qs(item->name), [this, path](const std::string& name) { m_app.desktops().explorerRename(m_id, path, name); });
  } else if (action == "delete") {
    if (item->isProtected && !ctx->admin) {
      desk.explorerSay(m_id, {"orv.fsAccessDenied", {}, {}});
      return;
    }
    // When `deleteQuestion` returns a question, it is asked inline first; otherwise the delete
    // happens at once.
    if (const auto q = orvos::deleteQuestion(*ctx, *item)) {
      m_nameRow->hide();
      m_questionPath = item->path;
      m_questionText->setText(t(q->title) + ": " + t(q->text));
      m_question->show();
      // The focus goes to "no", so Enter does not delete.
      m_questionNo->setFocus();
      return;
    }
    desk.explorerDelete(m_id, item->path);
  }
}

// Binary files are refused with a message. For text files the name is read-only, so a save writes
// back to the same path.
void ExplorerView::openFile(const orvos::FsItem& item) {
  if (item.binary) {
    m_app.desktops().explorerSay(m_id, {"orv.fsExplorerBinary", {{"name", item.name}}, {}});
    return;
  }
  m_editorPath = item.path;
  m_editorName->setText(qs(item.name));
  m_editorName->setReadOnly(true);
  m_editorText->setPlainText(qs(item.content));
  m_right->setCurrentWidget(m_editor);
  m_editorText->setFocus();
}

// Acts on the row's KindRole. Every activation returns to the list first, so an open editor closes
// without saving. Disk and folder rows navigate only if the lookup finds a directory; note rows
// match no branch and do nothing.
void ExplorerView::activate(QTreeWidgetItem* item) {
  if (!item) return;
  auto& desk = m_app.desktops();
  const QString kind = item->data(0, KindRole).toString();
  const std::string path = item->data(0, PathRole).toString().toStdString();
  const auto ctx = desk.fsContext(m_id);
  if (!ctx) return;
  m_right->setCurrentWidget(m_list);
  if (kind == kThisPc) {
    desk.explorerShow(m_id, {});
  } else if (kind == kDocs) {
    // Uses the spelling of the path that was found when it exists, otherwise the computed
    // documents path.
    const auto found = orvos::lookup(*ctx, orvos::documentsPath(ctx->user));
    desk.explorerShow(m_id, {Kind::Folder, found ? found->path : orvos::documentsPath(ctx->user), {}});
  } else if (kind == kDisk || kind == kFolder) {
    const auto found = orvos::lookup(*ctx, path);
    if (found && found->dir) desk.explorerShow(m_id, {Kind::Folder, found->path, {}});
  } else if (kind == kFile) {
    if (const auto found = orvos::lookup(*ctx, path)) openFile(*found);
  } else if (kind == kNetwork) {
    desk.explorerShow(m_id, {Kind::Network, {}, {}});
  } else if (kind == kServer) {
    desk.explorerShow(m_id, {Kind::Server, {}, item->data(0, ServerRole).toString().toStdString()});
  }
}

// Sets every text on each call, syncs the hidden checkbox with its signals blocked, and updates
// the address, the toolbar state and the message. It then rebuilds the crumbs, tree and list, each
// of which skips work when its signature is unchanged.
void ExplorerView::refresh() {
  const auto ctx = m_app.desktops().fsContext(m_id);
  if (!ctx) return;
  const auto& e = m_app.desktops().session(m_id).explorer;
  // The words.
  m_go->setText(mnemonicSafe(t("dev.browserGa")));
  for (const auto& [key, text] : kToolKeys)
    m_tools[key]->setText(mnemonicSafe(t(text)));
  m_hidden->setText(mnemonicSafe(t("orv.fsHiddenItems")));
  m_nameOk->setText(mnemonicSafe(t("dev.opslaan")));
  m_nameCancel->setText(mnemonicSafe(t("orv.annuleren")));
  m_questionYes->setText(mnemonicSafe(t("orv.fsConfirmSystemYes")));
  m_questionNo->setText(mnemonicSafe(t("orv.annuleren")));
  m_editorSave->setText(mnemonicSafe(t("dev.opslaan")));
  m_editorCancel->setText(mnemonicSafe(t("orv.annuleren")));
  m_editorName->setPlaceholderText(t("orv.bestandsnaam"));
  m_list->setHeaderLabels({t("ui.naam"), t("orv.gewijzigdOp"), t("orv.grootte")});
  {
    const QSignalBlocker block(m_hidden);
    m_hidden->setChecked(e.hidden);
  }
  // The address shows the place unless the user is typing one.
  if (!m_address->hasFocus() || !m_address->isModified()) {
    m_address->setText(t(orvos::placeAddress(e.place, ctx->user)));
    m_address->setModified(false);
  }
  // The local toolbar works in local folders.
  const bool local = e.place.kind == Kind::Folder;
  // All tools, including paste and new file, are disabled outside folder places.
  for (auto& [key, b] : m_tools)
    b->setEnabled(local);
  m_message->setText(e.message.empty() ? QString() : t(e.message));
  m_message->setVisible(!e.message.empty());
  updateCrumbs(*ctx);
  updateTree(*ctx);
  updateList();
}

// Network places give Network, then \\server. Other places start with This PC; folders then go
// either through Documents or through the local disk. For example, if docPath has 3 elements and
// the place has 5, elements 3 and 4 are added as steps under Documents.
void ExplorerView::updateCrumbs(const orvos::FsContext& ctx) {
  const auto& place = m_app.desktops().session(m_id).explorer.place;
  // Each step back: its text and where it leads.
  std::vector<std::pair<QString, orvos::ExplorerPlace>> steps;
  if (place.kind == Kind::Network || place.kind == Kind::Server) {
    steps.push_back({t("orv.netwerk"), {Kind::Network, {}, {}}});
    if (place.kind == Kind::Server) steps.push_back({qs("\\\\" + place.server), place});
  } else {
    steps.push_back({t("orv.dezePc"), {}});
    if (place.kind == Kind::Folder) {
      const std::string docs = orvos::documentsPath(ctx.user);
      if (orvos::isDocuments(place.path, ctx.user) || orvos::isUnder(place.path, docs)) {
        const auto docItem = orvos::lookup(ctx, docs);
        const std::string docPath = docItem ? docItem->path : docs;
        steps.push_back({t("orv.myDocumentsLabel"), {Kind::Folder, docPath, {}}});
        std::string at = docPath;
        const auto all = orvos::pathElements(place.path);
        const auto base = orvos::pathElements(docPath);
        for (std::size_t i = base.size(); i < all.size(); ++i) {
          at = orvos::joinPath(at, all[i]);
          steps.push_back({qs(all[i]), {Kind::Folder, at, {}}});
        }
      } else {
        steps.push_back({t("orv.fsLocalDisk"), {Kind::Folder, "C:\\", {}}});
        std::string at = "C:\\";
        for (const auto& part : orvos::pathElements(place.path)) {
          at = orvos::joinPath(at, part);
          steps.push_back({qs(part), {Kind::Folder, at, {}}});
        }
      }
    }
  }
  // Only the step texts, joined with \x1f, go into the signature.
  std::string signature;
  for (const auto& [text, p] : steps)
    signature += text.toStdString() + "\x1f";
  if (signature == m_crumbsFor) return;
  m_crumbsFor = signature;
  clearLayout(m_crumbs);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (i > 0) {
      // A separator label goes before every step except the first.
      auto* sep = new QLabel(QStringLiteral("\u203a"), this);
      m_crumbs->addWidget(sep);
    }
    auto* b = new QPushButton(mnemonicSafe(steps[i].first), this);
    b->setObjectName("crumb");
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    const orvos::ExplorerPlace target = steps[i].second;
    // A crumb returns to the list and shows its place.
    connect(b, &QPushButton::clicked, this, [this, target] {
      m_right->setCurrentWidget(m_list);
      m_app.desktops().explorerShow(m_id, target);
    });
    m_crumbs->addWidget(b);
  }
  m_crumbs->addStretch(1);
}

// The signature covers the hidden flag, the translated This PC text (so a language change
// rebuilds), every tree entry with its folder and hidden marks, and the servers. On a rebuild, it
// adds This PC with Documents and the disk, the folders under the disk, and Network with one
// server row each, then restores the expansions.
void ExplorerView::updateTree(const orvos::FsContext& ctx) {
  const auto& e = m_app.desktops().session(m_id).explorer;
  const orvos::FsTree tree = orvos::buildTree(ctx);
  const auto servers = m_app.desktops().networkServers();
  std::string signature = std::to_string(e.hidden) + "|" + m_app.text({"orv.dezePc", {}, {}}) + "|";
  for (const auto& [key, item] : tree)
    signature += key + (item.dir ? "/" : "") + (item.hidden || item.system ? "h" : "") + "\x1f";
  for (const auto& s : servers)
    signature += s.label + "@" + s.ip + "\x1f";
  if (signature == m_treeFor) return;
  m_treeFor = signature;
  m_tree->clear();
  auto add = [&](QTreeWidgetItem* parent, const QString& text, const QString& kind, const std::string& path) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
    item->setText(0, text);
    item->setData(0, KindRole, kind);
    item->setData(0, PathRole, qs(path));
    item->setIcon(0, style()->standardIcon(kind == kFile       ? QStyle::SP_FileIcon
                                           : kind == kDisk     ? QStyle::SP_DriveHDIcon
                                           : kind == kThisPc   ? QStyle::SP_ComputerIcon
                                           : kind == kNetwork || kind == kServer ? QStyle::SP_DriveNetIcon
                                                                                 : QStyle::SP_DirIcon));
    return item;
  };
  auto* thisPc = add(nullptr, t("orv.dezePc"), kThisPc, "thispc");
  add(thisPc, t("orv.myDocumentsLabel"), kDocs, "docs");
  auto* disk = add(thisPc, t("orv.fsLocalDisk"), kDisk, "C:\\");
  disk->setToolTip(0, t("orv.fsDiskFree"));
  // The folders under each folder (files only with hidden items shown).
  std::map<std::string, std::vector<const orvos::FsItem*>> children;
  // Children are keyed by the normalized parent path; entries with no parent are not placed under
  // any row here.
  for (const auto& [key, item] : tree)
    if (auto parent = orvos::parentPath(item.path)) children[orvos::pathKey(*parent)].push_back(&item);
  std::function<void(QTreeWidgetItem*, const std::string&)> fill = [&](QTreeWidgetItem* at, const std::string& path) {
    auto it = children.find(orvos::pathKey(path));
    if (it == children.end()) return;
    auto items = it->second;
    // Folders come before files, and each group keeps the tree's order.
    std::stable_partition(items.begin(), items.end(), [](const orvos::FsItem* i) { return i->dir; });
    for (const orvos::FsItem* i : items) {
      // Hidden and system entries, and all files, appear only when hidden items are shown.
      if ((i->hidden || i->system) && !e.hidden) continue;
      if (!i->dir && !e.hidden) continue;
      auto* child = add(at, qs(i->name), i->dir ? kFolder : kFile, i->path);
      if (i->dir) fill(child, i->path);
    }
  };
  fill(disk, "C:\\");
  auto* network = add(nullptr, t("orv.netwerk"), kNetwork, "network");
  for (const auto& s : servers) {
    auto* server = add(network, qs(s.label + " (" + s.ip + ")"), kServer, "server:" + s.ip);
    server->setData(0, ServerRole, qs(s.ip));
    // The note is enabled but not selectable, has no icon, and an empty path, so it never matches
    // an expansion.
    auto* note = add(server, t({"orv.bestandsdelingNogNiet", {{"server", s.ip}}, {}}), kNote, "");
    note->setFlags(Qt::ItemIsEnabled);
    note->setIcon(0, QIcon());
  }
  // What was open stays open.
  std::function<void(QTreeWidgetItem*)> restore = [&](QTreeWidgetItem* item) {
    if (m_expanded.count(item->data(0, PathRole).toString().toStdString())) item->setExpanded(true);
    for (int i = 0; i < item->childCount(); ++i)
      restore(item->child(i));
  };
  for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
    restore(m_tree->topLevelItem(i));
}

// Entries are fetched only for folder places. The signature covers the place, the language text,
// the selection, each entry's path, modified time and size, and the servers. Signals are blocked
// so that clearing and setting the current row send no selection back to the session.
void ExplorerView::updateList() {
  const auto& e = m_app.desktops().session(m_id).explorer;
  std::vector<orvos::FsItem> items;
  if (e.place.kind == Kind::Folder) items = m_app.desktops().explorerItems(m_id);
  const auto servers = m_app.desktops().networkServers();
  std::string signature = std::to_string(static_cast<int>(e.place.kind)) + e.place.path + "|" + e.place.server + "|" +
                          m_app.text({"orv.dezePc", {}, {}}) + "|" + e.selected + "|";
  for (const auto& i : items)
    signature += i.path + "|" + i.modified + "|" + std::to_string(i.sizeKb) + "\x1f";
  for (const auto& s : servers)
    signature += s.label + "@" + s.ip + "\x1f";
  if (signature == m_listFor) return;
  m_listFor = signature;
  const QSignalBlocker block(m_list);
  m_list->clear();
  auto row = [&](const QString& name, const QString& kind, const std::string& path, const QString& modified,
                 const QString& size) {
    auto* item = new QTreeWidgetItem(m_list);
    item->setText(0, name);
    item->setText(1, modified);
    item->setText(2, size);
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    item->setData(0, KindRole, kind);
    item->setData(0, PathRole, qs(path));
    item->setIcon(0, style()->standardIcon(kind == kFile       ? QStyle::SP_FileIcon
                                           : kind == kDisk     ? QStyle::SP_DriveHDIcon
                                           : kind == kServer   ? QStyle::SP_DriveNetIcon
                                                               : QStyle::SP_DirIcon));
    return item;
  };
  // This PC lists Documents and the disk, with the disk's free-space text in the size column.
  // Network lists the servers with ServerRole and no path. A server place lists nothing.
  if (e.place.kind == Kind::ThisPc) {
    row(t("orv.myDocumentsLabel"), kDocs, "docs", {}, {});
    row(t("orv.fsLocalDisk"), kDisk, "C:\\", {}, t("orv.fsDiskFree"));
  } else if (e.place.kind == Kind::Network) {
    for (const auto& s : servers)
      row(qs(s.label + " (" + s.ip + ")"), kServer, "", {}, {})->setData(0, ServerRole, qs(s.ip));
  } else if (e.place.kind == Kind::Folder) {
    const QString sep = qs(std::string(i18n::dateSeparator(m_app.language())));
    for (const auto& i : items) {
      QString modified;
      // The ISO time becomes milliseconds and is shifted by the UTC offset: 120 minutes adds 7200
      // seconds. A time that cannot be parsed leaves the column empty.
      if (const auto ms = orvos::parseIsoTime(i.modified)) {
        const QDateTime local = QDateTime::fromMSecsSinceEpoch(*ms, QTimeZone::utc())
                                    .addSecs(static_cast<qint64>(m_app.utcOffsetMinutes()) * 60);
        modified = local.toString(QString("dd%1MM%1yyyy HH:mm").arg(sep));
      }
      auto* item = row(qs(i.name), i.dir ? kFolder : kFile, i.path, modified,
                       i.dir ? QString() : QString::number(i.sizeKb) + " KB");
      // The session's selection is made current by comparing the normalized path keys.
      if (orvos::pathKey(i.path) == orvos::pathKey(e.selected)) m_list->setCurrentItem(item);
    }
  }
}

}  // namespace orv::ui
