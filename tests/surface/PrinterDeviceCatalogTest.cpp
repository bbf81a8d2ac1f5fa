/*
 * Checks which paper codes count as available, first against fixed sheet lists in millimetres,
 * then on a machine without printers, where the paper sizes and the bin asked about are all
 * accepted.
 */
#include "surface/PrinterDeviceCatalog.h"

#include <gtest/gtest.h>

using namespace quillon::surface;

TEST(PrinterDeviceCatalog, offersThePaperCodesWhoseSheetThePrinterHas) {
    const std::vector<SheetMillimetres> sheets = {{210, 297}, {215.9, 279.4}, {215.9, 355.6}};
    EXPECT_TRUE(sheetsOffer(sheets, false, 9));  // A4
    EXPECT_TRUE(sheetsOffer(sheets, false, 10)); // A4 Small: the same sheet
    EXPECT_TRUE(sheetsOffer(sheets, false, 1));  // Letter
    EXPECT_TRUE(sheetsOffer(sheets, false, 5));  // Legal
    EXPECT_FALSE(sheetsOffer(sheets, false, 8)); // A3
    EXPECT_FALSE(sheetsOffer(sheets, false, 256));
    // The flag alone decides code 256: the same sheets refuse it when the flag is false.
    EXPECT_TRUE(sheetsOffer(sheets, true, 256));
    EXPECT_FALSE(sheetsOffer(sheets, true, 48)) << "a code with no sheet";
    // A sheet listed the other way up still counts.
    EXPECT_TRUE(sheetsOffer({{431.8, 279.4}}, false, 3));
    EXPECT_TRUE(sheetsOffer({}, false, 8)) << "a printer that lists no sheets refuses none";
}

TEST(PrinterDeviceCatalog, refusesNothingWithoutAPrinter) {
    // With printers installed the answers below would depend on the machine, so the test is
    // skipped.
    if (!printerNames().empty())
        GTEST_SKIP() << "this machine has printers";
    EXPECT_TRUE(offersPaperSize(9));
    EXPECT_TRUE(offersPaperSize(68));
    const PrinterDeviceCatalog catalog;
    EXPECT_TRUE(catalog.deviceNames().empty());
    EXPECT_TRUE(catalog.offersPaperBin({}, 3));
}
