/*
 * Asks the student for a name and class before a task is handed in, with the task's title and
 * current score shown above the form. The constructor builds the form. accept checks the trimmed
 * fields against the application's hand-in rules and keeps the dialog open with a red message
 * while they refuse. ask runs the dialog modally and reads the student only once it was accepted.
 */
#include "ui/submit_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/application.h"
#include "base/text.h"
#include "ui/widget_text.h"

namespace orv::ui {

namespace {

QString qs(const std::string& s) {
  return QString::fromStdString(s);
}

}  // namespace

SubmitDialog::SubmitDialog(app::Application& app, QWidget* parent) : QDialog(parent), m_app(app) {
  setObjectName("submitDialog");
  // Texts without arguments are looked up by key through the application.
  auto t = [&](const char* key) { return qs(app.text({key, {}, {}})); };
  setWindowTitle(t("task.inleverenTitel"));
  const tasks::TaskSession& s = app.taskSession();
  const tasks::Totals totals = s.totals();
  auto* column = new QVBoxLayout(this);
  column->setSpacing(10);
  const Value* meta = s.task().get("metadata");
  // A task without metadata gets an empty title instead of failing.
  auto* title = new QLabel(qs(meta ? meta->stringOr("title") : std::string()), this);
  title->setObjectName("submitTitle");
  title->setStyleSheet("font-weight: 700; font-size: 15px;");
  title->setWordWrap(true);
  auto* score = new QLabel(qs(app.text({"task.scoreNu",
                                        {{"points", std::to_string(totals.points)},
                                         {"maxPoints", std::to_string(totals.maxPoints)}},
                                        {}})),
                           this);
  score->setWordWrap(true);
  column->addWidget(title);
  column->addWidget(score);
  auto* form = new QFormLayout;
  m_name = new QLineEdit(this);
  m_name->setObjectName("submitName");
  m_name->setPlaceholderText(t("task.naamPlaceholder"));
  m_class = new QLineEdit(this);
  m_class->setObjectName("submitClass");
  m_class->setPlaceholderText(t("task.klasPlaceholder"));
  // Labels and buttons read "&" as a shortcut marker, so their texts pass through mnemonicSafe;
  // setBuddy ties each label to the field it names.
  auto* nameLabel = new QLabel(mnemonicSafe(t("task.naam")), this);
  nameLabel->setBuddy(m_name);
  auto* classLabel = new QLabel(mnemonicSafe(t("task.klas")), this);
  classLabel->setBuddy(m_class);
  form->addRow(nameLabel, m_name);
  form->addRow(classLabel, m_class);
  column->addLayout(form);
  auto* hint = new QLabel(t("task.naInleverenSlaJe"), this);
  hint->setWordWrap(true);
  column->addWidget(hint);
  // The refusal line stays hidden until accept receives a refusal.
  m_refusal = new QLabel(this);
  m_refusal->setObjectName("submitRefusal");
  m_refusal->setWordWrap(true);
  m_refusal->setStyleSheet("color: #dc2626;");
  m_refusal->hide();
  column->addWidget(m_refusal);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(mnemonicSafe(t("task.annuleren")), QDialogButtonBox::RejectRole);
  QPushButton* submit = buttons->addButton(mnemonicSafe(t("task.inleveren")), QDialogButtonBox::AcceptRole);
  submit->setObjectName("submitButton");
  submit->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &SubmitDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &SubmitDialog::reject);
  column->addWidget(buttons);
  setMinimumWidth(420);
}

tasks::Student SubmitDialog::student() const {
  // Both fields are trimmed, so a name of only spaces counts as empty.
  return {trim(m_name->text().toStdString()), trim(m_class->text().toStdString())};
}

void SubmitDialog::accept() {
  const tasks::Student s = student();
  // An empty message means the hand-in may go ahead; any other message is the reason to show.
  const Message refusal = m_app.tasks().refuseHandIn(s.name, s.className);
  if (!refusal.empty()) {
    // The empty fields are marked and the dialog stays.
    for (QLineEdit* field : {m_name, m_class})
      field->setStyleSheet(trim(field->text().toStdString()).empty() ? "border: 1px solid #dc2626;" : "");
    m_refusal->setText(qs(m_app.text(refusal)));
    m_refusal->show();
    (trim(s.name).empty() ? m_name : m_class)->setFocus();
    return;
  }
  // The dialog closes as accepted only here, so exec in ask returns Accepted only for a student
  // the rules allowed.
  QDialog::accept();
}

std::optional<tasks::Student> SubmitDialog::ask(app::Application& app, QWidget* parent) {
  SubmitDialog dialog(app, parent);
  // The dialog lives on the stack, so its fields can still be read after exec returns.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.student();
}

}  // namespace orv::ui
