/* Reads one chart and prints its colours. Usage: read_chart [OPTION VALUE]... */
#define _XOPEN_SOURCE 600

#include <Nimbo_Vela/Nimbo_Vela.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

/* The chart as it was printed, in millimetres. The command line overrides any of these. */
static const char* const kChart[][2] = {@ @CHART @ @};

static void Check(VELA_ErrorType result) {
    if (result == VELA_NoError) return;
    fprintf(stderr, "Error %d: %s\n", (int)result, VELA_GetOption("LastError"));
    exit(EXIT_FAILURE);
}

static void WaitForChart(void) {
    puts("Insert the chart.");
    VELA_ErrorType result;
    while ((result = VELA_IsChartInserted()) == VELA_NoChartInserted) {
        usleep(500000);
    }
    Check(result);
}

static int ScreenLevel(double linear) {
    return (int)(255 * pow(fmin(fmax(linear, 0), 1), 1 / 2.2));
}

/* Shows a row as coloured cells: from XYZ to the terminal's sRGB. */
static void PrintCells(long row, long columns) {
    Check(VELA_SetOption("ColorSpaceDescription.Type", "CIEXYZ"));
    for (long column = 0; column < columns; ++column) {
        float xyz[3];
        Check(VELA_GetTriStimulus(xyz, row, column));
        const double x = xyz[0] / 100, y = xyz[1] / 100, z = xyz[2] / 100;
        printf("\033[48;2;%d;%d;%dm  ", ScreenLevel(3.2406 * x - 1.5372 * y - 0.4986 * z),
               ScreenLevel(-0.9689 * x + 1.8758 * y + 0.0415 * z),
               ScreenLevel(0.0557 * x - 0.2040 * y + 1.0570 * z));
    }
    puts("\033[0m");
}

static void PrintValues(long row, long column) {
    float lab[3], density[4];
    Check(VELA_SetOption("ColorSpaceDescription.Type", "CIELab"));
    Check(VELA_GetTriStimulus(lab, row, column));
    Check(VELA_GetDensities(density, NULL, row, column));
    printf("%3ld %6ld   %6.2f %6.2f %6.2f   %5.2f %5.2f %5.2f %5.2f\n", row, column, lab[0], lab[1],
           lab[2], density[0], density[1], density[2], density[3]);
}

int main(int argc, char** argv) {
    Check(VELA_IsConnected());
    printf("Connected to instrument %s.\n", VELA_GetOption("SerialNumber"));

    for (size_t i = 0; i < sizeof kChart / sizeof kChart[0]; ++i) {
        Check(VELA_SetOption(kChart[i][0], kChart[i][1]));
    }
    for (int i = 1; i < argc; i += 2) {
        Check(VELA_SetOption(argv[i], argv[i + 1]));
    }

    WaitForChart();
    Check(VELA_TriggerPreScan());
    const long rows = atol(VELA_GetOption("NumberOfRows"));
    const long columns = atol(VELA_GetOption("NumberOfColumns"));

    for (long row = 0; row < rows; row += 2) {
        Check(VELA_TriggerMeasurement(false));
        printf("Measured %ld of %ld rows.\n", row + 2 < rows ? row + 2 : rows, rows);
    }

    for (long row = 0; row < rows && isatty(STDOUT_FILENO); ++row) {
        PrintCells(row, columns);
    }
    puts("row column       L*     a*     b*       C     M     Y     K");
    for (long i = 0; i < 5; ++i) {
        PrintValues(i * (rows - 1) / 4, i * (columns - 1) / 4);
    }
    return EXIT_SUCCESS;
}
