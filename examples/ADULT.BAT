ECHO OFF
:: ADULT.BAT - asks AGECHECK whether the member of a record file is 18 or over, on DOS
:: (AGECHECK.COM) and Windows (AGECHECK.EXE) alike, on the PATH or in the current directory.
:: Usage: ADULT RECORD; on Windows a name with blanks goes in quotes, ADULT "MY REC.TXT".
:: ECHO OFF comes first and without "@", which DOS knows only from 3.3 on: Windows shows
:: even comment lines while echo is on.
REM Brackets, not quotes, around %1: it holds the quotes of a quoted name.
IF [%1]==[] GOTO USAGE
AGECHECK %1
REM IF ERRORLEVEL n holds for n and every higher code, so the highest comes
REM first: tested first, IF ERRORLEVEL 1 would hold for 254 too and call every
REM record without a decision (no file, no readable date, a failure) under 18.
REM Before it, a code below 0: Windows ends a program that crashed with one,
REM which IF ERRORLEVEL 1 takes for 0, of age. DOS knows only 0 to 255.
IF NOT ERRORLEVEL 0 GOTO UNKNOWN
IF ERRORLEVEL 254 GOTO UNKNOWN
IF ERRORLEVEL 1 GOTO MINOR
ECHO %1: 18 or over
GOTO END
:MINOR
ECHO %1: under 18
GOTO END
:UNKNOWN
REM A failure report ends without a line end; the message starts a line of its own.
ECHO.
ECHO %1: no decision
GOTO END
:USAGE
ECHO Usage: ADULT RECORD
:END
