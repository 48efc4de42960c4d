#pragma once

#include "stock/core/QueryCondition.h"

#include <QDialog>
#include <QStringList>

class CurrencyEdit;
class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;

// "Sorgu Sihirbazı": builds one condition on one column of the movement list,
// step by step (kind of comparison, then the value or values), joins it with
// the restrictions the caller hands in and gives back the whole filter text.
// One instance for the run; the caller sets the inputs, shows it and, when
// accepted is true, uses filter as its list's record filter.
class Tsorgulama_secenegi : public QDialog
{
    Q_OBJECT
public:
    explicit Tsorgulama_secenegi(QWidget *parent = nullptr);
    ~Tsorgulama_secenegi() override;

    static Tsorgulama_secenegi *instance();

    // Set by the caller before showing.
    QString field;        // the column put between brackets, e.g. GIREN
    QString fieldCaption; // shown after " Sorgulama Alanı :"
    QueryCondition::ColumnKind kind = QueryCondition::ColumnKind::Text;
    QString fixedCondition;     // empty, "([GIREN] <> 0)" or "([CIKAN] <> 0)"
    QString dateCondition;      // empty or the caller's date range
    QStringList suggestions[3]; // drop-down lists of the value, start and end text fields

    // Read back by the caller.
    QString op;            // the operator chosen on the first page
    QString filter;        // the joined filter text
    bool accepted = false; // true only after a "SON" that built the filter

    // Prepares the first page and shows the wizard modally (through runModal).
    int execute();
    // The preparing step alone.
    void prepare();

    // The buttons' actions.
    void ileri();
    void geri();
    void son();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    QWidget *valuePage(const QString &name, const QList<QPair<QString, QWidget *>> &fields);
    void showPage(QWidget *page);
    QueryCondition::Comparison chosen() const;

    QStackedWidget *m_pages = nullptr;
    QWidget *m_choicePage = nullptr;
    QLabel *m_fieldLabel = nullptr;
    QButtonGroup *m_choices = nullptr;
    QList<QRadioButton *> m_radios;
    QList<QLabel *> m_headings;
    QDateEdit *m_date = nullptr;
    QDateEdit *m_dateStart = nullptr;
    QDateEdit *m_dateEnd = nullptr;
    CurrencyEdit *m_number = nullptr;
    CurrencyEdit *m_numberStart = nullptr;
    CurrencyEdit *m_numberEnd = nullptr;
    QComboBox *m_text = nullptr;
    QComboBox *m_textStart = nullptr;
    QComboBox *m_textEnd = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_finish = nullptr;
    QPushButton *m_cancel = nullptr;
};
