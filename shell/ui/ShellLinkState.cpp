/*
 * Defines the program-wide drive words and their starting values before any connect.
 */
#include "shell/ui/ShellLinkState.h"

int DriveIdWord = 6;
int DriveSoftwareVersion = 0;
int CurrentAlarmCode = 0;
int EncoderPulsesPerTurn = 2500;
int RegisterC12Nibble = 1;
// Starts at 0, so no USB arrival reconnects before a drive is identified.
int DriveIdentifiedFlag = 0;
