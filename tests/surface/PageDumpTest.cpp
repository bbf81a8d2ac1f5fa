#include "surface/PageDump.h"
#include "surface/PrintSurface.h"

#include "SurfaceTestSupport.h"

#include <gtest/gtest.h>

using namespace quillon::surface;
using namespace quillon::surface::testing;

TEST(PageDump, writesEachItemOnALineWithItsPositionFontAndColour) {
    PrintSurface surface;
    setUpLetter(surface);
    surface.setHeaderFont(FontSettings{"Courier New", 8, true, false, false, 0x0000FF});
    surface.setHeader("H");
    ASSERT_TRUE(surface.StartDoc());
    ASSERT_TRUE(surface.WriteText("Say \"hi\"\n"));
    surface.setPenWidth(15);
    ASSERT_TRUE(surface.DrawLine(720, 1000, 2000, 1000));
    ASSERT_TRUE(surface.WriteRaw("{\\par}"));
    ASSERT_TRUE(surface.EndDoc());
    EXPECT_EQ(dumpDocument(surface.document()),
              "page 1 12240.00 x 15840.00\n"
              "text 720.00 886.50 960.16 \"Say \\\"hi\\\"\" Courier New 10 #000000\n"
              "feed 720.00 226.56\n"
              "line 720.00 1000.00 2000.00 1000.00 15.00 #000000\n"
              "raw \"{\\\\par}\"\n"
              "text 720.00 402.58 96.02 \"H\" Courier New 8 bold #FF0000 header\n");
}
