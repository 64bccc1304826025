<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>CommandAnswers</name>
    <message>
        <source>Mervane is still launching; try again in a moment</source>
        <translation>Mervane startet noch; versuchen Sie es gleich noch einmal</translation>
    </message>
    <message>
        <source>Mervane is still saving the last recording</source>
        <translation>Mervane speichert noch die letzte Aufnahme</translation>
    </message>
    <message>
        <source>the recording is still starting</source>
        <translation>die Aufnahme startet noch</translation>
    </message>
    <message>
        <source>not recording</source>
        <translation>keine Aufnahme läuft</translation>
    </message>
    <message>
        <source>already recording</source>
        <translation>nimmt bereits auf</translation>
    </message>
    <message>
        <source>already paused</source>
        <translation>bereits pausiert</translation>
    </message>
    <message>
        <source>not paused</source>
        <translation>nicht pausiert</translation>
    </message>
    <message>
        <source>starting</source>
        <translation>startet</translation>
    </message>
    <message>
        <source>the recording could not start</source>
        <translation>die Aufnahme konnte nicht starten</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>mervane: %1</source>
        <translation>mervane: %1</translation>
    </message>
    <message>
        <source>mervane: the running program did not answer in time; --%1 was not carried out</source>
        <translation>mervane: das laufende Programm hat nicht rechtzeitig geantwortet; --%1 wurde nicht ausgeführt</translation>
    </message>
    <message>
        <source>mervane: not running (--%1 needs the running program)</source>
        <translation>mervane: läuft nicht (--%1 braucht das laufende Programm)</translation>
    </message>
    <message>
        <source>mervane: no display to show Mervane on (DISPLAY and WAYLAND_DISPLAY are not set)</source>
        <translation>mervane: keine Anzeige, auf der Mervane erscheinen kann (DISPLAY und WAYLAND_DISPLAY sind nicht gesetzt)</translation>
    </message>
    <message>
        <source>mervane: another instance holds the lock but does not answer</source>
        <translation>mervane: eine andere Instanz hält die Sperre, antwortet aber nicht</translation>
    </message>
    <message>
        <source>Usage: mervane [OPTION]
Records an application&apos;s window or the entire screen with its sound and your voice.
Launched while it runs, it brings its window forward; while it records, it stops
and saves the recording. The options below drive the running program, from a
terminal or a keyboard shortcut of the desktop.

      --toggle   start a recording, or stop and save the one in progress
      --start    start a recording (launching the program when it does not run)
      --stop     stop and save the recording in progress
      --pause    pause the recording in progress
      --resume   go on with a paused recording
      --status   print the state and the elapsed time (&quot;recording 0:12&quot;, &quot;idle&quot;);
                 ends with 1 when the program does not run
  -h, --help     print this help and exit
      --version  print the version and exit
</source>
        <translation>Aufruf: mervane [OPTION]
Nimmt das Fenster einer Anwendung oder den ganzen Bildschirm auf, mit dem Ton der
Anwendung und Ihrer Stimme. Wird es gestartet, während es schon läuft, holt es sein
Fenster nach vorn; während einer Aufnahme beendet und speichert es die Aufnahme. Die
folgenden Optionen steuern das laufende Programm, aus einem Terminal oder über ein
Tastenkürzel der Arbeitsumgebung.

      --toggle   eine Aufnahme starten oder die laufende beenden und speichern
      --start    eine Aufnahme starten (startet das Programm, wenn es nicht läuft)
      --stop     die laufende Aufnahme beenden und speichern
      --pause    die laufende Aufnahme pausieren
      --resume   eine pausierte Aufnahme fortsetzen
      --status   Zustand und verstrichene Zeit ausgeben („recording 0:12“, „idle“);
                 endet mit 1, wenn das Programm nicht läuft
  -h, --help     diese Hilfe ausgeben und beenden
      --version  die Version ausgeben und beenden
</translation>
    </message>
    <message>
        <source>mervane: unknown option &apos;%1&apos;</source>
        <translation>mervane: unbekannte Option „%1“</translation>
    </message>
    <message>
        <source>mervane: option &apos;%1&apos; needs a value</source>
        <translation>mervane: Option „%1“ braucht einen Wert</translation>
    </message>
    <message>
        <source>mervane: &apos;%1&apos; is no option; did you mean &apos;--%1&apos;?</source>
        <translation>mervane: „%1“ ist keine Option; meinten Sie „--%1“?</translation>
    </message>
    <message>
        <source>mervane: unexpected argument &apos;%1&apos;</source>
        <translation>mervane: unerwartetes Argument „%1“</translation>
    </message>
    <message>
        <source>mervane: &apos;--%1&apos; and &apos;%2&apos; cannot be given together</source>
        <translation>mervane: „--%1“ und „%2“ können nicht zusammen angegeben werden</translation>
    </message>
</context>
<context>
    <name>SaveNotifier</name>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Im Ordner anzeigen</translation>
    </message>
</context>
<context>
    <name>Spoken</name>
    <message>
        <source>%spellout-cardinal</source>
        <comment>hours</comment>
        <translation>%spellout-cardinal-feminine</translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s)</source>
        <translation>
            <numerusform>%n Stunde</numerusform>
            <numerusform>%n Stunden</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n Minute</numerusform>
            <numerusform>%n Minuten</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n second(s)</source>
        <translation>
            <numerusform>%n Sekunde</numerusform>
            <numerusform>%n Sekunden</numerusform>
        </translation>
    </message>
    <message>
        <source>zero seconds</source>
        <translation>null Sekunden</translation>
    </message>
    <message>
        <source>Saved. %1.</source>
        <translation>Gespeichert. %1.</translation>
    </message>
    <message>
        <source>%spellout-cardinal</source>
        <comment>minutes</comment>
        <translation>%spellout-cardinal-feminine</translation>
    </message>
    <message>
        <source>%spellout-cardinal</source>
        <comment>seconds</comment>
        <translation>%spellout-cardinal-feminine</translation>
    </message>
    <message>
        <source>I can&apos;t find a %1 window.</source>
        <translation>Ich finde kein Fenster von %1.</translation>
    </message>
    <message>
        <source>There is not enough free disk space to record.</source>
        <translation>Es ist nicht genug Speicherplatz für die Aufnahme frei.</translation>
    </message>
    <message>
        <source>Please allow screen recording for Mervane.</source>
        <translation>Bitte erlauben Sie Mervane die Bildschirmaufnahme.</translation>
    </message>
    <message>
        <source>Recording the entire screen.</source>
        <translation>Aufnahme des ganzen Bildschirms.</translation>
    </message>
    <message>
        <source>Recording %1.</source>
        <translation>Aufnahme von %1.</translation>
    </message>
    <message>
        <source>I couldn&apos;t start recording.</source>
        <translation>Ich konnte die Aufnahme nicht starten.</translation>
    </message>
    <message>
        <source>The end of the recording was lost.</source>
        <translation>Das Ende der Aufnahme ging verloren.</translation>
    </message>
    <message>
        <source>Sorry, saving failed.</source>
        <translation>Das Speichern ist leider fehlgeschlagen.</translation>
    </message>
</context>
</TS>
