// The printing layer: the 120-byte print record, opening and closing the
// layer, its last error, validating a record against the current printer,
// and the Windows print data kept beside each record: a global memory block
// laid out as PRINTDLG whose device-mode field holds a global block laid out
// as DEVMODE (lock them with GlobalLock, release with GlobalUnlock).
#pragma once
#include <stddef.h>

#include "toolbox/api.h"

#pragma pack(push, 2)
struct TPrint {
    int16_t iPrVersion;
    int16_t iDev;  // prInfo
    int16_t iVRes;
    int16_t iHRes;
    Rect rPage;    // the printable page, in iHRes × iVRes dots
    Rect rPaper;   // the paper, relative to the page
    int16_t wDev;  // prStl
    int16_t iPageV;
    int16_t iPageH;
    uint8_t bPort;
    uint8_t feed;
    int16_t iDevPT;  // prInfoPT: the page as the printer takes it
    int16_t iVResPT;
    int16_t iHResPT;
    Rect rPagePT;
    uint8_t prXInfo[16];
    int16_t iFstPage;  // prJob
    int16_t iLstPage;
    int16_t iCopies;
    uint8_t bJDocLoop;
    uint8_t fFromUsr;
    uint32_t pIdleProc;
    uint32_t pFileName;
    int16_t iFileVol;
    uint8_t bFileVers;
    uint8_t bJobX;
    uint8_t printX[38];
};
#pragma pack(pop)
static_assert(sizeof(struct TPrint) == 120, "print record size");
static_assert(offsetof(struct TPrint, iPrVersion) == 0, "iPrVersion");
static_assert(offsetof(struct TPrint, iDev) == 2, "iDev");
static_assert(offsetof(struct TPrint, iVRes) == 4, "iVRes");
static_assert(offsetof(struct TPrint, iHRes) == 6, "iHRes");
static_assert(offsetof(struct TPrint, rPage) == 8, "rPage");
static_assert(offsetof(struct TPrint, rPaper) == 16, "rPaper");
static_assert(offsetof(struct TPrint, wDev) == 24, "wDev");
static_assert(offsetof(struct TPrint, iPageV) == 26, "iPageV");
static_assert(offsetof(struct TPrint, iPageH) == 28, "iPageH");
static_assert(offsetof(struct TPrint, bPort) == 30, "bPort");
static_assert(offsetof(struct TPrint, feed) == 31, "feed");
static_assert(offsetof(struct TPrint, iDevPT) == 32, "iDevPT");
static_assert(offsetof(struct TPrint, iVResPT) == 34, "iVResPT");
static_assert(offsetof(struct TPrint, iHResPT) == 36, "iHResPT");
static_assert(offsetof(struct TPrint, rPagePT) == 38, "second page rectangle");
static_assert(offsetof(struct TPrint, prXInfo) == 46, "prXInfo");
static_assert(offsetof(struct TPrint, iFstPage) == 62, "iFstPage");
static_assert(offsetof(struct TPrint, iLstPage) == 64, "iLstPage");
static_assert(offsetof(struct TPrint, iCopies) == 66, "iCopies");
static_assert(offsetof(struct TPrint, bJDocLoop) == 68, "bJDocLoop");
static_assert(offsetof(struct TPrint, fFromUsr) == 69, "fFromUsr");
static_assert(offsetof(struct TPrint, pIdleProc) == 70, "pIdleProc");
static_assert(offsetof(struct TPrint, pFileName) == 74, "pFileName");
static_assert(offsetof(struct TPrint, iFileVol) == 78, "iFileVol");
static_assert(offsetof(struct TPrint, bFileVers) == 80, "bFileVers");
static_assert(offsetof(struct TPrint, bJobX) == 81, "bJobX");
static_assert(offsetof(struct TPrint, printX) == 82, "printX");

typedef Handle THPrint;
typedef void* TbGlobalHandle;  // a Windows HGLOBAL

// A print record for the current printer, with its print data; null without
// memory. Dispose of it (and its print data) with TbDisposePrintRecord.
TB_API THPrint TbNewPrintRecord(void);
TB_API void TbDisposePrintRecord(THPrint record);
// The PRINTDLG block of a print record; null for any other Handle.
TB_API TbGlobalHandle TbGetPrintData(THPrint record);

TB_API void TbPrOpen(void);
TB_API void TbPrClose(void);
TB_API OSErr TbPrError(void);
// Brings the record in line with the current printer (its resolution and the
// page that follows from it); answers 1 when it changed the record.
// Without an open layer it changes nothing and TbPrError answers -1.
TB_API int TbPrValidate(THPrint record);
