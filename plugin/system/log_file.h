// The log file: opened by LogOpen, closed by LogClose and at shut-down.
#pragma once

void LogClose();
