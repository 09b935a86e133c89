/* Reads one chart and prints its colours. Usage: read_chart [OPTION VALUE]... */
#define _XOPEN_SOURCE 600

#include <Nimbo_Vela/Nimbo_Vela.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

/* The chart as it was printed, lengths in millimetres. The command line overrides any of these. */
static const char* const kChart[][2] = {
    {"ChartType", "0"},
    {"ChartSizeX", "224"},
    {"NumberOfRows", "12"},
    {"NumberOfColumns", "24"},
    {"PatchSizeX", "8"},
    {"PatchSizeY", "8"},
    {"LargeBarSizeX", "200"},
    {"LargeBarSizeY", "5"},
    {"DistToLargeBar", "30"},
    {"MarkerDistance", "207"},
    {"DistToFirstField", "11.5"},
    {"DistToFirstLineY", "14.5"},
    {"24043", "1"}, /* the marks are rhombi */
    {"24044", "2"}, /* and are found by their outline */
};

static void Check(VELA_ErrorType result) {
    if (result == VELA_NoError) return;
    fprintf(stderr, "Error %d: %s\n", (int)result, VELA_GetOption("LastError"));
    exit(EXIT_FAILURE);
}

/* Asks twice a second. Any answer other than a missing chart ends the loop, and Check then lets
   success through or exits with the error. */
static void WaitForChart(void) {
    VELA_ErrorType result;
    puts("Insert the chart.");
    while ((result = VELA_IsChartInserted()) == VELA_NoChartInserted) {
        usleep(500000);
    }
    Check(result);
}

/* From linear light to a screen's 0 to 255. */
static int ScreenLevel(double linear) {
    /* The clamp comes first because pow of a negative base with a fractional exponent is NaN. A
       linear 0.5 gives 255 * 0.73, which is 186. */
    return (int)(255 * pow(fmin(fmax(linear, 0), 1), 1 / 2.2));
}

/* A row as cells of its sRGB colours on a terminal, or of characters by lightness. */
static void PrintCells(long row, long columns, int coloured) {
    /* Ten characters from dark to light, the last a space for the lightest patches. */
    static const char kShades[] = "@%#*+=-:. ";
    long column;
    for (column = 0; column < columns; ++column) {
        float xyz[3];
        double x, y, z;
        Check(VELA_GetTriStimulus(xyz, row, column));
        /* Expects CIEXYZ to be the selected colour space, which main sets before the first row.
           The division brings a Y of 100 to 1. */
        x = xyz[0] / 100, y = xyz[1] / 100, z = xyz[2] / 100;
        if (coloured) {
            /* The matrix leads from XYZ to linear sRGB. Colours outside the screen's range come
               out below 0 or above 1, and ScreenLevel clips them. */
            printf("\033[48;2;%d;%d;%dm  ", ScreenLevel(3.2406 * x - 1.5372 * y - 0.4986 * z),
                   ScreenLevel(-0.9689 * x + 1.8758 * y + 0.0415 * z),
                   ScreenLevel(0.0557 * x - 0.2040 * y + 1.0570 * z));
        } else {
            /* Levels 0 to 255 map to indexes 0 to 9; level 186 gives 1674 / 255 = 6, a '-'. */
            putchar(kShades[ScreenLevel(y) * 9 / 255]);
        }
    }
    puts(coloured ? "\033[0m" : "");
}

/* The first three values are L*, a* and b* only because main has switched to CIELab by then. */
static void PrintValues(long row, long column) {
    float lab[3], density[4];
    Check(VELA_GetTriStimulus(lab, row, column));
    Check(VELA_GetDensities(density, NULL, row, column));
    printf("%3ld %6ld   %6.2f %6.2f %6.2f   %5.2f %5.2f %5.2f %5.2f\n", row, column, lab[0], lab[1],
           lab[2], density[0], density[1], density[2], density[3]);
}

int main(int argc, char** argv) {
    long rows, columns, row, i;
    size_t option;

    if (VELA_IsConnected() != VELA_NoError) {
        fprintf(stderr, "No instrument answers: %s\n", VELA_GetOption("LastError"));
        return EXIT_FAILURE;
    }
    printf("Connected to instrument %s.\n", VELA_GetOption("SerialNumber"));

    for (option = 0; option < sizeof kChart / sizeof kChart[0]; ++option) {
        Check(VELA_SetOption(kChart[option][0], kChart[option][1]));
    }
    /* Runs after the table so that the command line wins. A last name without a value is ignored. */
    for (i = 1; i + 1 < argc; i += 2) {
        Check(VELA_SetOption(argv[i], argv[i + 1]));
    }

    WaitForChart();
    Check(VELA_TriggerPreScan());
    /* Read back from the library, since the command line may have replaced the table's numbers. */
    rows = atol(VELA_GetOption("NumberOfRows"));
    columns = atol(VELA_GetOption("NumberOfColumns"));
    /* One call is taken to cover two rows. The message is capped for an odd count: 5 rows report
       2, 4 and 5. */
    for (row = 0; row < rows; row += 2) {
        Check(VELA_TriggerMeasurement(false));
        printf("Measured %ld of %ld rows.\n", row + 2 < rows ? row + 2 : rows, rows);
    }

    Check(VELA_SetOption("ColorSpaceDescription.Type", "CIEXYZ"));
    for (row = 0; row < rows; ++row) {
        PrintCells(row, columns, isatty(STDOUT_FILENO));
    }
    Check(VELA_SetOption("ColorSpaceDescription.Type", "CIELab"));
    puts("row column       L*     a*     b*       C     M     Y     K");
    for (i = 0; i < 5; ++i) {
        /* Five patches along the diagonal, from the first corner to the last. With 12 rows and 24
           columns, integer division gives rows 0, 2, 5, 8, 11 and columns 0, 5, 11, 17, 23. */
        PrintValues(i * (rows - 1) / 4, i * (columns - 1) / 4);
    }
    return EXIT_SUCCESS;
}
