/*
 * Creates the DATALAR module's datasets, each registered under an object name with a tag.
 * Workspace::setUp then passes the module to applyCompanySuffix, which handles two tags. Tables
 * tagged 2 get "_" plus the company code added to their base name. Queries tagged 3 have %userid
 * replaced by the code. Queries tagged 5 are created without text, and that pass leaves them
 * unchanged.
 */
#include "data/TDATALAR.h"

TDATALAR::TDATALAR(QObject *parent) : DataModule(parent)
{
    setObjectName(QStringLiteral("DATALAR"));
    tf_blg = table(QStringLiteral("tf_blg"), 2, QStringLiteral("firmablg"));
    SQL_FREE = query(QStringLiteral("SQL_FREE"), 5);
    InsUpdSQL = query(QStringLiteral("InsUpdSQL"), 5);
    ReccSQL = query(QStringLiteral("ReccSQL"), 5);
    GETSTOKINF = query(QStringLiteral("GETSTOKINF"), 5);
    GETSHINF = query(QStringLiteral("GETSHINF"), 5);
    // After suffixing, company code 7 makes this read Notlar_7, keeping only the notes whose DURUM
    // is false.
    TLISTNTLR = query(QStringLiteral("TLISTNTLR"), 3,
                      QStringLiteral("select * from Notlar_%userid\nWhere DURUM = FALSE"));
    TKURLAR = table(QStringLiteral("TKURLAR"), 2, QStringLiteral("Para_Kuru"));
    // This starting text sums the GIREN and CIKAN columns of one stock code's movements into
    // GIREN_MIK and CIKAN_MIK.
    SQL_MIKTAR = query(QStringLiteral("SQL_MIKTAR"), 3,
                       QStringLiteral("SELECT SUM(GIREN) AS GIREN_MIK, SUM(CIKAN) AS CIKAN_MIK\n"
                                      "FROM stokhareketi_%userid\nWHERE STOK_KODU = 1 "));
    SQL_GC = query(QStringLiteral("SQL_GC"), 5);
    TNOTLAR = table(QStringLiteral("TNOTLAR"), 2, QStringLiteral("Notlar"));
}
