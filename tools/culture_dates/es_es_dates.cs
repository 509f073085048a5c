// Prints how the .NET runtime reads a table of date texts under the Spanish (Spain) culture:
// DateTime.Parse(text, new CultureInfo("es-ES")), lenient, no styles. The output is the table
// tests/platform/device/es_es_dates.txt, which the C++ reader's test checks itself against.
// Run by hand (see README.md in this folder); the test suite never needs Mono.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.Reflection;
using System.Text;

static class EsEsDates {
  static readonly List<string> Cases = new List<string>();

  static void Add(params string[] texts) { Cases.AddRange(texts); }

  static void Build() {
    // The shape the game writes and the time service is asked for, and blanks around it.
    Add("01/12/2026 18:00:00", "24/12/2026 07:05:09", " 01/12/2026 18:00:00", "01/12/2026 18:00:00\n",
        "01/12/2026 18:00:00\r\n", "\t01/12/2026 18:00:00\t", "01/12/2026  18:00:00", "01 / 12 / 2026 18 : 00 : 00",
        "01/12/2026\u00A018:00:00", "\u300001/12/2026 18:00:00\u2028", "01/12/2026\u200B18:00:00");
    // ISO 8601, with or without T and Z, fractions and offsets.
    Add("2026-12-01T18:00:00", "2026-12-01T18:00:00Z", "2026-12-01T18:00:00z", "2026-12-01 18:00:00Z",
        "2026-12-01 18:00:00", "2026-12-01T18:00:00.123Z", "2026-12-01T18:00:00.1234567", "2026-12-01T18:00:00.12345678Z",
        "2026-12-01T18:00:00.99999999", "2026-12-01T18:00:00.Z", "2026-12-01T18:00:00.", "2026-12-01T18:00",
        "2026-12-01T18:00Z", "2026-12-01T18", "2026-12-01T", "2026-12-01T18:00:00+01:00", "2026-12-01T18:00:00-05:00",
        "2026-12-01T18:00:00+0530", "2026-12-01T18:00:00+05", "2026-12-01T18:00:00+5", "2026-12-01T18:00:00+530",
        "2026-12-01T18:00:00+14:00", "2026-12-01T18:00:00+15:00", "2026-12-01T18:00:00+99:00", "2026-12-01T18:00:00+01:60",
        "2026-12-01T18:00:00+01:00Z", "2026-12-01T18:00:00Z+01:00", "2026-12-01T18:00:00 +01:00", "2026-12-01T18:00:00 Z",
        "2026-12-01T18:00:00+", "2026-12-01T18:00:00+01:", "2026-12-01T18:00:00+123456", "2026-12-01T1:2:3",
        "2026-12-01T 18 : 00 : 00", "2026-12-01T18:00:00 x", "2026-12-01T18:00:00#", "2026-12-01T25:00:00",
        "2026-12-01T18:60:00", "2026-12-01T18:00:60", "2026-13-01T18:00:00", "2026-02-29T10:00:00", "2024-02-29T10:00:00",
        "2026-12-01t18:00:00", "20261201T180000", "2026-W49-2", "2026-335", "2026-12-01T18:00:00.5+01:00",
        "2026-3-4T5:06:07", "2026/12/01T18:00:00", "01/12/2026T18:00:00", "2026-12-01T18:00:00\0", "2026-12-01T18:00:00\0x");
    // A server's line end after those shapes, offsets at the 14-hour bound, case.
    Add("2026-12-01T18:00:00Z\n", "2026-12-01T18:00:00Z\r\n", "2026-12-01T18:00:00+01:00\n", "2026-12-01T18:00:00 \n",
        "2026-12-01T18:00:00-14:00", "2026-12-01T18:00:00+14:01", "2026-12-01T18:00:00-14:01", "01/12/2026 18:00:00z",
        "01/12/2026 18:00:00 +14:00", "01/12/2026 18:00:00 -1400", "01/12/2026 6:00:00 P. M.", "01/12/2026 6:00:00 A. M.",
        "01/12/2026 6:00:00 a.m.", "01/12/2026 6:00:00 a. m", "2026-12-01T06:00:00 PM", "2026-12-01 6:00 PM",
        "2026-12-01T18:00:00.000+00:00", "2026-12-01T18:00:00.000000Z", "Tue, 1 Dec 2026 18:00:00 +0000",
        "Tuesday, December 1, 2026 6:00:00 PM", "1 December 2026 18:00 UTC", "2026-12-01T18:00:00 GMT");
    // Day and month without leading zeros, no seconds, a date alone, a time alone.
    Add("1/2/2026 6:05:09", "1/12/2026 18:00", "1/2/2026 6:5", "01/12/2026", "1/12/2026", "01/12/2026 18",
        "01/12/2026 18:", "18:00", "18:00:00", "6:05", "18:00:00.5", "18:00:00,5", "1/12", "12/2026", "2026", "1/2/3",
        "1/2/3/4", "1 2 3", "1 2 3 4", "1 2", "2026 12 01", "2026 12", "12 2026", "18:00:00 01/12/2026", "18:00 1/12/2026",
        "01/12/2026 18:00:00 18:00:00", "01/12/2026 01/12/2026", "1.12.2026", "01.12.2026 18:00:00", "01.12.2026 18.00.00",
        "18.00.00", "18.00", "01/12/2026 18.00", "01/12/2026 18h00", "01/12/2026 18H00");
    // Two-digit years (the culture's calendar reads 00-29 as 2000-2029 and 30-99 as 1930-1999).
    Add("01/12/26", "01/12/26 18:00:00", "01/12/29", "01/12/30", "01/12/99", "01/12/00", "1/1/1", "01/12/026", "01/12/0026",
        "01/12/00026", "26/12/01", "26-12-01");
    // Dashes, year first, other orders.
    Add("01-12-2026 18:00:00", "1-12-26", "01-12-2026", "2026-12-01", "2026-12", "2026-1-2", "2026/12/01 18:00:00",
        "2026/1/2", "2026.12.01", "12/01/2026", "13/01/2026", "01/13/2026", "2026/13/01", "2026/01/13", "2026-01-13",
        "01-12-2026 18:00:00-05:00", "01/12/2026 18:00:00 +01:00", "01/12/2026 18:00:00-01:00", "01/12/2026 18:00:00 -0100",
        "01/12/2026 18:00-05", "18:00-05", "01/12/2026-05:00", "01/12/2026 GMT", "01/12/2026 18:00:00 GMT",
        "01/12/2026 18:00:00 gmt", "01/12/2026 18:00:00Z", "01/12/2026 18:00:00 Z", "01/12/2026 18:00:00 UTC",
        "01/12/2026 18:00:00 GMT+01:00", "01/12/2026 18:00:00 Z Z", "Z", "GMT", "18:00 Z", "+01:00", "-1/12/2026",
        "+01/12/2026", "01/12/-2026");
    // The 12-hour clock, in the culture's words and the invariant ones.
    Add("01/12/2026 6:00:00 PM", "01/12/2026 6:00:00 p. m.", "01/12/2026 6:00:00 a. m.", "01/12/2026 6:00 pm",
        "01/12/2026 6:00PM", "01/12/2026 6 PM", "6 PM", "6PM", "6 p. m.", "12:00 AM", "12:00 PM", "0:00 AM", "13:00 PM",
        "13:00 AM", "12:30 a. m.", "01/12/2026 6:00:00 P.M.", "01/12/2026 6:00:00 p.m.", "01/12/2026 6:00:00 pm.",
        "01/12/2026 PM 6:00", "PM 01/12/2026 6:00", "01/12/2026 6:00 PM PM", "01/12/2026 6:00 AM PM", "1 PM 2",
        "01/12 6 PM", "1/10 5 AM", "01/12/2026 6:00:00 p. m", "01/12/2026 6:00:00 p.  m.");
    // Month and day names, date words, eras.
    Add("1 de diciembre de 2026", "1 de diciembre de 2026 18:00:00", "1 diciembre 2026", "diciembre 1, 2026",
        "diciembre 2026", "diciembre de 2026", "1 de diciembre", "diciembre", "1 dic. 2026", "1 dic 2026", "1 DIC. 2026",
        "1 DICIEMBRE 2026", "Dec 1 2026", "December 1, 2026 6:00 PM", "1 Dec 2026", "Tue, 01 Dec 2026 18:00:00 GMT",
        "martes, 1 de diciembre de 2026 18:00:00", "martes 1 de diciembre de 2026", "lunes, 1 de diciembre de 2026",
        "mar. 1 2026", "1 mar. 2026", "1 mar 2026", "miércoles, 2 de diciembre de 2026", "MIÉRCOLES, 2 de diciembre de 2026",
        "miercoles, 2 de diciembre de 2026", "mié. 2 dic. 2026", "sáb. 5 dic. 2026", "sept. 1 2026", "1 sep 2026",
        "1 sep. 2026", "1 setiembre 2026", "1 enero 2026", "1 ene. 2026", "1 ene 2026", "1 Jan 2026", "January 2026",
        "2026 enero", "2026 enero 1", "enero 1 2026", "1 enero", "enero 1", "enero 26", "enero 2026 1", "1 de de enero",
        "1 de", "de", "diciembrex 1 2026", "1 diciembre diciembre", "1 mayo 2026", "1 may 2026", "1 May 2026", "mayo 1 2026",
        "01/12/2026 A.D.", "01/12/2026 AD", "A.D. 01/12/2026", "01/12/2026 d. C.", "1 dic. 2026 18:00",
        "diciembre 1 2026 6:00 p. m.", "domingo", "domingo 18:00", "1 diciembre 2026 domingo");
    // Other punctuation and symbols.
    Add("#01/12/2026 18:00:00#", "#01/12/2026#", "#01/12/2026", "##01/12/2026##", "x#01/12/2026#",
        "01/12/2026 18:00:00\0\0", "01/12/2026\018:00:00", "\001/12/2026", ",01/12/2026", "01/12/2026,18:00",
        "01/12/2026, 18:00:00", "01,12,2026", ".01/12/2026", "01/12/2026.", "01/12/2026 18:00:00.", "(01/12/2026)",
        "01/12/2026 18:00:00;", "01_12_2026", "01\\12\\2026", "\"01/12/2026\"", "'01/12/2026'", "\uFEFF01/12/2026 18:00:00",
        "01/12/2026 18:00:00\uFEFF", "\uFFFD01/12/2026", "01/12/2026 18:00:00\uFFFD", "\uFF10\uFF11/12/2026",
        "\u0660\u0661/12/2026", "01/12/2026 18:00:00\u00E9", "2026年12月1日", "2026年12月1日 18時00分00秒", "12月1日",
        "2026年", "18時30分", "1日", "2026년 12월 1일",
        "\u05D0/12/2026", "\u05D0 12 2026", "01/12/\u05EA\u05E9\u05E4\u05D6", "\u05D0\u05F3/12/2026");
    // Out-of-range fields, leap days, the ends of the calendar.
    Add("", " ", "\t\r\n", "garbage", "hola", "x", "01/12/2026 18:00:00 x", "32/01/2026", "31/04/2026", "31/12/2026",
        "29/02/2024", "29/02/2025", "29/02/1900", "29/02/2000", "29/02/2100", "30/02/2026", "00/01/2026", "01/00/2026",
        "01/01/0000", "01/01/0001", "01/01/0001 00:00:00", "31/12/9999 23:59:59", "31/12/9999", "01/01/10000",
        "31/12/9999 23:59:59.9999999", "2026-12-01T18:00:00.99999995", "24:00", "24:00:00", "01/01/2026 24:00:00",
        "01/01/2026 23:60:00", "01/01/2026 23:59:60", "01/01/2026 99:99:99", "01/01/2026 -1:00:00", "123456789/1/2026",
        "12345678/1/2026", "1/1/12345678", "1/1/123456789", "00000001/01/2026", "01/12/2026 000000018:00:00",
        "01/12/2026 18:00:00:00", "01/12/2026 18::00", "01/12/2026 :18:00", "/01/12/2026", "01//12/2026", "01/12//2026",
        "01/12/2026/", "2147483648/1/2026", "31/12/9999 23:59:59Z",
        "31/12/9999 23:59:59-01:00", "31/12/9999T23:59:59", "9999-12-31T23:59:59Z", "9999-12-31T23:59:59+01:00",
        "0000-01-01T00:00:00", "0001-01-01T00:00:00", "0001-01-01T00:00:00Z", "0001-01-01T00:00:00+01:00");
    // Summer time in Madrid: the last Sundays of March and October.
    Add("2026-03-29T00:59:59Z", "2026-03-29T01:00:00Z", "2026-03-29T02:30:00", "2026-10-25T00:59:59Z",
        "2026-10-25T01:00:00Z", "2026-10-25T02:30:00", "2026-07-01T12:00:00Z", "2026-07-01T12:00:00+02:00",
        "29/03/2026 01:30:00Z", "25/10/2026 00:30:00 GMT", "12:00Z", "12:00 GMT", "12:00+05:00");
    // Long texts.
    Add(new string(' ', 5000) + "01/12/2026 18:00:00" + new string(' ', 5000), new string('1', 5000),
        "01/12/2026 18:00:00 " + new string('x', 5000), new string('/', 3000), "01/12/" + new string('0', 3000) + "2026",
        Repeat("1/", 2000));
    Mixes(4000);
  }

  // Mixes of the pieces dates are made of, drawn with a fixed seed: the same table every run.
  static void Mixes(int count) {
    string[] pieces = {"1", "01", "12", "13", "24", "29", "30", "31", "60", "99", "2026", "0026", "10000", "026",
                       "/", "/", "-", "-", ":", ":", ".", ",", " ", " ", "  ", "T", "Z", "+", "+01:00", "-05", "+0530",
                       "PM", "am", "a. m.", "p. m.", "de", "enero", "dic.", "Dec", "mar.", "martes", "Tue", "GMT",
                       "A.D.", "#", "\0", "\u5E74", "\u6708", "\u65E5", "\u6642", "x", "\u00A0"};
    var random = new Random(20270105);
    for (int i = 0; i < count; i++) {
      var b = new StringBuilder();
      int n = 1 + random.Next(9);
      for (int k = 0; k < n; k++) {
        b.Append(pieces[random.Next(pieces.Length)]);
      }
      Cases.Add(b.ToString());
    }
  }

  static string Repeat(string s, int n) {
    var b = new StringBuilder();
    for (int i = 0; i < n; i++) b.Append(s);
    return b.ToString();
  }

  // Printable ASCII as it is (a backslash doubled), anything else as \uXXXX.
  static string Escape(string s) {
    var b = new StringBuilder();
    foreach (char c in s) {
      if (c == '\\') b.Append("\\\\");
      else if (c >= ' ' && c <= '~') b.Append(c);
      else b.Append("\\u").Append(((int)c).ToString("X4", CultureInfo.InvariantCulture));
    }
    return b.ToString();
  }

  static int Main() {
    Build();
    var culture = new CultureInfo("es-ES");
    DateTime now = DateTime.Now;
    var o = new StringBuilder();
    Type mono = Type.GetType("Mono.Runtime");
    object runtime = mono == null ? null
        : mono.GetMethod("GetDisplayName", BindingFlags.NonPublic | BindingFlags.Static).Invoke(null, null);
    o.Append("# DateTime.Parse(text, new CultureInfo(\"es-ES\")), runtime ").Append(runtime ?? Environment.Version).Append('\n');
    o.Append("# made by tools/culture_dates/es_es_dates.cs; do not edit by hand\n");
    o.Append("today ").Append(now.ToString("yyyy-MM-dd", CultureInfo.InvariantCulture)).Append('\n');
    o.Append("tz ").Append(Environment.GetEnvironmentVariable("TZ") ?? "").Append('\n');
    o.Append("# text <TAB> yyyy-MM-dd HH:mm:ss.fffffff kind, or error\n");
    foreach (string text in Cases) {
      string result;
      try {
        DateTime d = DateTime.Parse(text, culture);
        // A text with an offset is converted to local time by the zone's history, and before
        // 1997 Madrid's history (local mean time, western European time until 1940, other
        // summer rules) differs from the fixed rule the C++ test pins: such rows stay out.
        if (d.Kind == DateTimeKind.Local && d.Year < 1997) continue;
        result = d.ToString("yyyy-MM-dd HH:mm:ss.fffffff", CultureInfo.InvariantCulture) + " " + d.Kind;
      } catch (Exception) {
        result = "error";
      }
      o.Append(Escape(text)).Append('\t').Append(result).Append('\n');
    }
    Console.Out.Write(o.ToString());
    return 0;
  }
}
