// The printing layer and the Windows print data beside a print record.
#include "toolbox/printing.h"

#include <windows.h>
#include <commdlg.h>

#include "toolbox_fixture.h"

using toolbox::testing::ToolboxTest;

namespace {

// Checks the print data made beside a record and the way validation reports changes and errors.
// The printer settings are shared by the whole process, so the fixture puts the defaults back
// after each test. The tests set a printer first and then create or validate a record against it.
class Printing : public ToolboxTest {
protected:
    void TearDown() override {
        TbTestSetPrinter(sizeof(DEVMODEA), 0, 72, 0);
        ToolboxTest::TearDown();
    }
};

TEST_F(Printing, PrintDataHoldsADeviceModeOfThePrintersSize) {
    // The second printer has private driver data, so its block must hold 148 + 1200 = 1348 bytes.
    const struct { uint16_t size, extra; } printers[] = {{sizeof(DEVMODEA), 0}, {148, 1200}};
    for (const auto& p : printers) {
        SCOPED_TRACE(p.extra);
        TbTestSetPrinter(p.size, p.extra, 72, 0);
        THPrint record = TbNewPrintRecord();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(TbGetHandleSize(record), 120);
        HGLOBAL dlg = TbGetPrintData(record);
        ASSERT_NE(dlg, nullptr);
        auto* pd = static_cast<PRINTDLGA*>(GlobalLock(dlg));
        ASSERT_NE(pd, nullptr);
        auto* dm = static_cast<DEVMODEA*>(GlobalLock(pd->hDevMode));
        ASSERT_NE(dm, nullptr);
        EXPECT_EQ(dm->dmSize, p.size);
        EXPECT_EQ(dm->dmDriverExtra, p.extra);
        // Windows may round an allocation up, so the size is only a lower bound.
        EXPECT_GE(GlobalSize(pd->hDevMode), SIZE_T(p.size + p.extra));
        EXPECT_EQ(pd->nCopies, 1);
        GlobalUnlock(pd->hDevMode);
        GlobalUnlock(dlg);
        TbDisposePrintRecord(record);
    }
    // A plain handle of the same size has no print data, as the lookup goes by the record itself.
    Handle other = TbNewHandleClear(120);
    EXPECT_EQ(TbGetPrintData(other), nullptr);
    TbDisposeHandle(other);
}

TEST_F(Printing, ValidationReportsWhetherItChangedTheRecord) {
    THPrint record = TbNewPrintRecord();
    TbPrOpen();
    ASSERT_EQ(TbPrError(), 0);
    EXPECT_EQ(TbPrValidate(record), 0) << "made for this printer";
    TPrint* p = reinterpret_cast<TPrint*>(*record);
    EXPECT_EQ(p->rPage.bottom, 756);
    TbTestSetPrinter(sizeof(DEVMODEA), 0, 300, 0);
    EXPECT_EQ(TbPrValidate(record), 1) << "another resolution";
    p = reinterpret_cast<TPrint*>(*record);
    EXPECT_EQ(p->iVRes, 300);
    // 756 points at 300 dpi: 756 * 300 / 72 = 3150.
    EXPECT_EQ(p->rPage.bottom, 3150);
    // The previous call stored the new resolution, so nothing is left to change.
    EXPECT_EQ(TbPrValidate(record), 0);
    TbPrClose();
    EXPECT_EQ(TbTestPrinterOpenCount(), 0);

    TbTestSetPrinter(sizeof(DEVMODEA), 0, 72, -4101);
    TbPrOpen();
    EXPECT_EQ(TbPrError(), -4101);
    EXPECT_EQ(TbTestPrinterOpenCount(), 0);
    // Here 0 stands for a refusal, which the error below tells apart from an unchanged record; it
    // also replaces the -4101 of the failed open.
    EXPECT_EQ(TbPrValidate(record), 0);
    EXPECT_EQ(TbPrError(), -1) << "not open";
    TbDisposePrintRecord(record);
}

}  // namespace
