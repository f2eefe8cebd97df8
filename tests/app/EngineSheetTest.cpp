// The "Engine Parameters & TDC Adjustment" sheet through its widgets: ranges and messages, the
// TDC page's layout for V engines, the linked correction, the consistency image and what OK
// does to the document.
#include "QtDialogTestUI.h"

#include "AdjustTDCNew.h"
#include "DialogFields.h"
#include "DocEnvironment.h"
#include "EngineLibData.h"
#include "EngineParameters.h"
#include "VavDoc.h"

#include <QCheckBox>

#include <gtest/gtest.h>

#include <ctime>

namespace {

// An in-line engine of n measured cylinders, every TDC angle 12.0 degrees.
void MakeEngine(CVavDoc& doc, int n) {
    doc.FillNewDefaults();
    doc.SetCylinderCount(n);
    for (int c = 0; c < n; ++c) {
        CCylinder& cyl = *doc.GetCylinder(c);
        cyl.m_bHasPressure = 1;
        for (int i = 0; i <= 3600; ++i)
            cyl.SetPressure(i, 30 + (i == 1800 ? 1200 : i % 50));
        cyl.m_nPmax = 1230;
        cyl.m_nTdcCorrection = 120;
    }
}

CEngineLibData* Sheet(QDialog* pDlg) {
    return qobject_cast<CEngineLibData*>(pDlg);
}

template <class T> T* Field(QDialog* pDlg, const char* pszName) {
    T* p = pDlg->findChild<T*>(QString::fromLatin1(pszName));
    EXPECT_NE(p, nullptr) << pszName;
    return p;
}

void Click(QDialog* pDlg, const char* pszButton) {
    QTest::mouseClick(Field<QPushButton>(pDlg, pszButton), Qt::LeftButton);
}

struct CSheetRun {
    CQtDialogTestUI ui;
    CDialogTestEnv env{ui};
    CVavDoc doc{&env};
    CDialogDriver driver;
    bool bOk = false;

    explicit CSheetRun(int nCylinders = 6) { MakeEngine(doc, nCylinders); }
    void Run(CDialogDriver::Action action) {
        driver.Push(std::move(action));
        bOk = EditEngineAndTdcData(doc, ui);
        EXPECT_TRUE(driver.AllUsed());
        EXPECT_FALSE(driver.Hung());
    }
};

} // namespace

// An edited entry outside its range, or no number at all, brings the framework's message, keeps
// the sheet open and puts the focus back into the entry.
TEST(EngineSheet, RangesAndMessages) {
    struct CCase {
        int nPage;
        const char* pszField;
        const char* pszTyped;
        const char* pszMessage; // nullptr: accepted
    } cases[] = {
        {0, "Cylinders", "21", "Please enter an integer between 2 and 20."},
        {0, "Cylinders", "1", "Please enter an integer between 2 and 20."},
        {0, "Cylinders", "x", "Please enter an integer."},
        {0, "Cylinders", "12.5", "Please enter an integer."},
        {0, "Strokes", "5", "Please enter an integer between 2 and 4."},
        {0, "Bore", "2001", "Please enter an integer between 0 and 2000."},
        {0, "PistonStroke", "4001", "Please enter an integer between 0 and 4000."},
        {0, "RodLength", "-1", "Please enter an integer between 0 and 4000."},
        {0, "Teeth", "1000", "Please enter an integer between 0 and 999."},
        {0, "IgnitionR2", "79", "Please enter an integer between 80 and 100."},
        {0, "IgnitionR2", "101", "Please enter an integer between 80 and 100."},
        {0, "ScavPressure", "4000", "Please enter a number between -3276.8 and 3276.7."},
        {0, "ExhaustStart", "abc", "Please enter a number."},
        {0, "McrRpm", "1e39", "Please enter a number between -3.40282e+38 and 3.40282e+38."},
        {1, "Angle0", "360", "Please enter a number between 0 and 359.9."},
        {1, "Angle5", "-0.1", "Please enter a number between 0 and 359.9."},
        {1, "VAngle", "181", nullptr}, // greyed for an in-line engine: not checked
        {1, "CorrectionAngle", "-181", "Please enter a number between -180 and 180."},
        {1, "Order0", "one", "Please enter an integer."},
        {1, "Order1", "300", "Please enter an integer between 0 and 20."},
        {0, "Cylinders", "20", nullptr},
        {0, "Bore", "2000", nullptr},
        {0, "McrPower", "12345.678", nullptr},
        {1, "Angle0", "359.9", nullptr},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(std::string(c.pszField) + " = " + c.pszTyped);
        CSheetRun r;
        bool bStayed = false, bFocused = false;
        r.Run([&](QDialog* dlg) {
            if (c.nPage == 1)
                CDialogDriver::ClickTab(dlg, 1);
            auto* e = Field<CNumberEdit>(dlg, c.pszField);
            if (e->isEnabled())
                Type(e, QString::fromLatin1(c.pszTyped));
            CDialogDriver::ClickOk(dlg);
            bStayed = dlg->isVisible();
            bFocused = dlg->focusWidget() == e;
            if (bStayed)
                CDialogDriver::ClickCancel(dlg);
        });
        if (c.pszMessage) {
            EXPECT_EQ(r.ui.m_script.Texts(), std::vector<std::string>{c.pszMessage});
            EXPECT_TRUE(bStayed);
            EXPECT_TRUE(bFocused);
            EXPECT_FALSE(r.bOk);
        } else {
            EXPECT_TRUE(r.ui.m_script.Texts().empty());
            EXPECT_TRUE(r.bOk);
        }
    }
}

// Leaving a page with a wrong entry shows the message and keeps the page.
TEST(EngineSheet, APageWithAWrongEntryKeepsTheUser) {
    CSheetRun r;
    int nTab = -1;
    r.Run([&](QDialog* dlg) {
        Type(Field<CNumberEdit>(dlg, "Cylinders"), QStringLiteral("21"));
        CDialogDriver::ClickTab(dlg, 1);
        nTab = Sheet(dlg)->Tabs()->currentIndex();
        Type(Field<CNumberEdit>(dlg, "Cylinders"), QStringLiteral("8"));
        CDialogDriver::ClickTab(dlg, 1);
        CDialogDriver::ClickOk(dlg);
    });
    EXPECT_EQ(nTab, 0);
    EXPECT_EQ(r.ui.m_script.Texts(),
              std::vector<std::string>{"Please enter an integer between 2 and 20."});
    EXPECT_TRUE(r.bOk);
    EXPECT_EQ(r.doc.m_nCylinders, 8);
}

// The TDC page lays itself out for the engine page's cylinders and V flag when it is shown.
TEST(EngineSheet, TdcPageLaysOutVEngineBanks) {
    CSheetRun r;
    r.Run([&](QDialog* dlg) {
        Tick(Field<QCheckBox>(dlg, "VEngine"));
        Type(Field<CNumberEdit>(dlg, "Cylinders"), QStringLiteral("12"));
        CDialogDriver::ClickTab(dlg, 1);
        CAdjustTDCNew* page = Sheet(dlg)->TdcPage();
        const CTdcPageData& d = page->Data();
        EXPECT_EQ(d.m_astrLabel[0], "Cyl.A1");
        EXPECT_EQ(d.m_astrLabel[15], "Cyl.B6");
        EXPECT_TRUE(Field<CNumberEdit>(dlg, "VAngle")->isEnabled());
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(page->AngleEdit(i)->isEnabled(), i % 10 < 6) << "angle " << i;
        for (int i = 0; i < CAdjustTDCNew::kOrderEdits; ++i)
            EXPECT_EQ(page->OrderEdit(i)->isEnabled(), i < 6 || i >= 10) << "order " << i;

        // Back to an in-line engine of 4: the V angle is greyed, positions 4 on are cleared.
        CDialogDriver::ClickTab(dlg, 0);
        Tick(Field<QCheckBox>(dlg, "VEngine"));
        Type(Field<CNumberEdit>(dlg, "Cylinders"), QStringLiteral("4"));
        CDialogDriver::ClickTab(dlg, 1);
        EXPECT_FALSE(Field<CNumberEdit>(dlg, "VAngle")->isEnabled());
        EXPECT_EQ(page->Data().m_astrLabel[19], "Cyl.20");
        EXPECT_TRUE(page->AngleEdit(3)->isEnabled());
        EXPECT_FALSE(page->AngleEdit(4)->isEnabled());
        EXPECT_EQ(page->AngleEdit(4)->text(), "0");
        CDialogDriver::ClickCancel(dlg);
    });
    EXPECT_FALSE(r.bOk);
    EXPECT_TRUE(r.ui.m_script.Texts().empty());
}

// "Refresh" links every angle to the base cylinder along the order of ignition, or warns.
TEST(EngineSheet, LinkedCorrectionThroughTheButtons) {
    const char* const kWarning =
        "WARNING: Missing order of ignition or Linked Correction option not selected !";
    struct CCase {
        const char* pszOrder;
        bool bLinked;
        const char* pszExpect; // angles of cylinders 1...6 after Refresh, or the warning
    } cases[] = {
        {"153624", true, "10 250 130 310 70 190"},
        {"155624", true, nullptr},
        {"153624", false, nullptr},
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(std::string(c.pszOrder) + (c.bLinked ? " linked" : ""));
        CSheetRun r;
        QString angles;
        r.Run([&](QDialog* dlg) {
            CDialogDriver::ClickTab(dlg, 1);
            CAdjustTDCNew* page = Sheet(dlg)->TdcPage();
            for (int i = 0; i < 6; ++i)
                Type(page->OrderEdit(i), QString(QLatin1Char(c.pszOrder[i])));
            Type(Field<CNumberEdit>(dlg, "BaseCylinder"), QStringLiteral("1"));
            Type(page->AngleEdit(0), QStringLiteral("10"));
            if (c.bLinked)
                Tick(Field<QCheckBox>(dlg, "LinkedCorrection"));
            Click(dlg, "Refresh");
            QStringList shown;
            for (int i = 0; i < 6; ++i)
                shown << page->AngleEdit(i)->text();
            angles = shown.join(QLatin1Char(' '));
            CDialogDriver::ClickCancel(dlg);
        });
        if (c.pszExpect) {
            EXPECT_TRUE(r.ui.m_script.Texts().empty());
            EXPECT_EQ(angles.toStdString(), c.pszExpect);
        } else {
            EXPECT_EQ(r.ui.m_script.Texts(), std::vector<std::string>{kWarning});
            EXPECT_EQ(angles.toStdString(), "10 12 12 12 12 12") << "nothing changed";
        }
    }
}

// "Add correction" turns every angle by the correction, modulo a full turn.
TEST(EngineSheet, AddCorrectionWrapsAround) {
    CSheetRun r;
    r.Run([&](QDialog* dlg) {
        CDialogDriver::ClickTab(dlg, 1);
        Type(Field<CNumberEdit>(dlg, "CorrectionAngle"), QStringLiteral("-15"));
        Click(dlg, "AddCorrection");
        EXPECT_EQ(Sheet(dlg)->TdcPage()->AngleEdit(0)->text(), "357");
        CDialogDriver::ClickOk(dlg);
    });
    ASSERT_TRUE(r.bOk);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(r.doc.GetCylinder(i)->m_nTdcCorrection, 3570) << i;
}

// A cylinder whose angle changes was measured with the old one: OK empties it, and only it.
TEST(EngineSheet, AChangedAngleEmptiesItsCylinder) {
    CSheetRun r;
    const uint32_t t0 = uint32_t(std::time(nullptr));
    r.Run([&](QDialog* dlg) {
        CDialogDriver::ClickTab(dlg, 1);
        Type(Sheet(dlg)->TdcPage()->AngleEdit(2), QStringLiteral("12.5"));
        CDialogDriver::ClickOk(dlg);
    });
    ASSERT_TRUE(r.bOk);
    const CCylinder& changed = *r.doc.GetCylinder(2);
    EXPECT_EQ(changed.m_nTdcCorrection, 125);
    EXPECT_EQ(changed.m_bHasPressure, 0);
    EXPECT_EQ(changed.GetPressure(1800), 0);
    EXPECT_EQ(changed.m_nPmax, 0);
    for (int i : {0, 1, 3, 4, 5}) {
        EXPECT_EQ(r.doc.GetCylinder(i)->m_nPmax, 1230) << i;
        EXPECT_EQ(r.doc.GetCylinder(i)->GetPressure(1800), 1230) << i;
    }
    EXPECT_GE(r.doc.m_DeviceInfo.GetTdcModified(), t0);
    EXPECT_TRUE(r.doc.IsModified());
}

// The TDC tab's image: consistent (1) or not (0), set when the sheet opens, when the TDC page is
// shown and on every tick of the 5000 ms timer.
TEST(EngineSheet, ConsistencyImageFollowsTheTimer) {
    CSheetRun r;
    const int angles[6] = {100, 2500, 1300, 3100, 700, 1900}; // order 1 5 3 6 2 4, 2-stroke
    const uint8_t order[6] = {1, 5, 3, 6, 2, 4};
    for (int i = 0; i < 6; ++i) {
        r.doc.GetCylinder(i)->m_nTdcCorrection = uint16_t(angles[i]);
        r.doc.m_byFiringOrder[size_t(i)] = order[i];
    }
    std::vector<int> images;
    r.Run([&](QDialog* dlg) {
        CEngineLibData* sheet = Sheet(dlg);
        EXPECT_EQ(sheet->Timer()->interval(), 5000);
        EXPECT_TRUE(sheet->Timer()->isActive());
        images.push_back(sheet->TdcImage());
        CDialogDriver::ClickTab(dlg, 1);
        Type(sheet->TdcPage()->AngleEdit(1), QStringLiteral("100"));
        images.push_back(sheet->TdcImage()); // not before the next tick
        sheet->Timer()->setInterval(10);
        QTest::qWait(100);
        images.push_back(sheet->TdcImage());
        Type(sheet->TdcPage()->AngleEdit(1), QStringLiteral("250"));
        QTest::qWait(100);
        images.push_back(sheet->TdcImage());
        CDialogDriver::ClickCancel(dlg);
    });
    EXPECT_EQ(images, (std::vector<int>{1, 1, 0, 1}));
}

// OK applies the engine page as the model's rules say: more cylinders append empty records with
// their colours, fewer keep the records; a new scavenge pressure re-references every pressure
// trace; the frame hears the new count.
TEST(EngineSheet, CylinderCountAndScavengePressureOnOk) {
    CSheetRun r(8);
    r.Run([&](QDialog* dlg) {
        Type(Field<CNumberEdit>(dlg, "Cylinders"), QStringLiteral("10"));
        Type(Field<CNumberEdit>(dlg, "ScavPressure"), QStringLiteral("2.45"));
        CDialogDriver::ClickOk(dlg);
    });
    ASSERT_TRUE(r.bOk);
    EXPECT_EQ(r.doc.m_nCylinders, 10);
    ASSERT_EQ(r.doc.CylinderRecords(), 10);
    EXPECT_EQ(r.doc.GetCylinder(9)->m_crColor, r.env.CylinderColor(9));
    EXPECT_EQ(r.doc.GetCylinder(9)->m_bHasPressure, 0);
    EXPECT_EQ(r.doc.m_nScavPressure, 25); // half away from zero
    EXPECT_EQ(r.doc.GetCylinder(0)->GetPressure(0), 25) << "minimum moved to the new pressure";
    EXPECT_EQ(r.ui.m_script.m_cylinderCounts, std::vector<int>{10});

    r.driver.Push([](QDialog* dlg) {
        Type(Field<CNumberEdit>(dlg, "Cylinders"), QStringLiteral("4"));
        CDialogDriver::ClickOk(dlg);
    });
    ASSERT_TRUE(EditEngineAndTdcData(r.doc, r.ui));
    EXPECT_EQ(r.doc.m_nCylinders, 4);
    EXPECT_EQ(r.doc.CylinderRecords(), 10) << "records are kept";
    EXPECT_EQ(r.ui.m_script.m_cylinderCounts, (std::vector<int>{10, 4}));
}
