<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>AppDelegate</name>
    <message>
        <source>About Mervane</source>
        <translation>Über Mervane</translation>
    </message>
    <message>
        <source>Hide Mervane</source>
        <translation>Mervane ausblenden</translation>
    </message>
    <message>
        <source>Quit Mervane</source>
        <translation>Mervane beenden</translation>
    </message>
    <message>
        <source>Preferences…</source>
        <translation>Einstellungen…</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Fenster</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimieren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Records one app window with its sound and your voice.</source>
        <translation>Nimmt ein Programmfenster mit seinem Ton und Ihrer Stimme auf.</translation>
    </message>
    <message>
        <source>Start Recording %1</source>
        <translation>%1 aufnehmen</translation>
    </message>
    <message>
        <source>Starting…</source>
        <translation>Wird gestartet…</translation>
    </message>
    <message>
        <source>Stop Recording (%1)</source>
        <translation>Aufnahme beenden (%1)</translation>
    </message>
    <message>
        <source>Resume Recording</source>
        <translation>Aufnahme fortsetzen</translation>
    </message>
    <message>
        <source>Pause Recording</source>
        <translation>Aufnahme pausieren</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Wird gespeichert…</translation>
    </message>
    <message>
        <source>Show Mervane Window</source>
        <translation>Mervane-Fenster anzeigen</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Mikrofon</translation>
    </message>
    <message>
        <source>Set System Input to This Microphone</source>
        <translation>Dieses Mikrofon als Systemeingang festlegen</translation>
    </message>
    <message>
        <source>Mute My Voice</source>
        <translation>Meine Stimme stumm</translation>
    </message>
    <message>
        <source>Also Keep Separate Voice Tracks</source>
        <translation>Auch getrennte Tonspuren behalten</translation>
    </message>
    <message>
        <source>Play Last Recording</source>
        <translation>Letzte Aufnahme abspielen</translation>
    </message>
    <message>
        <source>Show Recordings in %1</source>
        <translation>Aufnahmen in %1 anzeigen</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Aufnehmen</translation>
    </message>
    <message>
        <source>%1 (not open)</source>
        <translation>%1 (nicht geöffnet)</translation>
    </message>
</context>
<context>
    <name>AreaOverlay</name>
    <message>
        <source>Drag over the area to record. Esc cancels.</source>
        <translation>Ziehen Sie über den Bereich, der aufgenommen werden soll. Esc bricht ab.</translation>
    </message>
    <message>
        <source>Area of the Screen</source>
        <translation>Bildschirmbereich</translation>
    </message>
    <message>
        <source>Area of the Screen…</source>
        <translation>Bildschirmbereich…</translation>
    </message>
</context>
<context>
    <name>CaptureSession</name>
    <message>
        <source>Nothing was captured (no video frames).</source>
        <translation>Nichts wurde aufgenommen (keine Videobilder).</translation>
    </message>
    <message>
        <source>Could not finish the file</source>
        <translation>Die Datei konnte nicht abgeschlossen werden</translation>
    </message>
</context>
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
    <name>DeviceSync</name>
    <message>
        <source>Automatic (%1)</source>
        <translation>Automatisch (%1)</translation>
    </message>
    <message>
        <source>System Output</source>
        <translation>Systemausgabe</translation>
    </message>
</context>
<context>
    <name>DiskSpaceWatch</name>
    <message>
        <source>Not enough free space in %1: %2 free, a recording needs %3. Free some space and try again.</source>
        <translation>Nicht genug freier Speicherplatz in %1: %2 frei, eine Aufnahme braucht %3. Geben Sie Speicherplatz frei und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>Recording stopped: the disk is almost full (%1 free in %2).</source>
        <translation>Aufnahme beendet: Der Datenträger ist fast voll (%1 frei in %2).</translation>
    </message>
</context>
<context>
    <name>LevelMeters</name>
    <message>
        <source>Muted</source>
        <translation>Stumm</translation>
    </message>
    <message>
        <source>Not recorded</source>
        <translation>Nicht aufgenommen</translation>
    </message>
</context>
<context>
    <name>MakeFilter</name>
    <message>
        <source>No display found</source>
        <translation>Keine Anzeige gefunden</translation>
    </message>
    <message>
        <source>The area of the screen is no longer on the screen. Choose Area of the Screen… again.</source>
        <translation>Der Bildschirmbereich liegt nicht mehr auf dem Bildschirm. Wählen Sie erneut „Bildschirmbereich…“.</translation>
    </message>
    <message>
        <source>The monitor %1 is not connected. Connect it, or choose another source, then try again.</source>
        <translation>Der Bildschirm %1 ist nicht angeschlossen. Schließen Sie ihn an oder wählen Sie eine andere Quelle und versuchen Sie es dann erneut.</translation>
    </message>
    <message>
        <source>No area of the screen is chosen. Choose Area of the Screen… and drag over what to record.</source>
        <translation>Es ist kein Bildschirmbereich gewählt. Wählen Sie „Bildschirmbereich…“ und ziehen Sie über das, was aufgenommen werden soll.</translation>
    </message>
    <message>
        <source>No open %1 window on screen. Open it (not minimized) and try again.</source>
        <translation>Kein offenes Fenster von %1 auf dem Bildschirm. Öffnen Sie es (nicht minimiert) und versuchen Sie es erneut.</translation>
    </message>
</context>
<context>
    <name>MicOption</name>
    <message>
        <source>Automatic</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>No Microphone</source>
        <translation>Kein Mikrofon</translation>
    </message>
</context>
<context>
    <name>Mixer</name>
    <message>
        <source>The recording has no video</source>
        <translation>Die Aufnahme enthält kein Video</translation>
    </message>
    <message>
        <source>Could not write the mixed file</source>
        <translation>Die gemischte Datei konnte nicht geschrieben werden</translation>
    </message>
    <message>
        <source>Could not prepare the video</source>
        <translation>Das Video konnte nicht vorbereitet werden</translation>
    </message>
    <message>
        <source>Reading failed</source>
        <translation>Lesen fehlgeschlagen</translation>
    </message>
</context>
<context>
    <name>Preferences</name>
    <message>
        <source>Smaller file</source>
        <translation>Kleinere Datei</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Best</source>
        <translation>Beste</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Bild</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Ton</translation>
    </message>
    <message>
        <source>Keys from any program</source>
        <translation>Tastenkürzel in jedem Programm</translation>
    </message>
    <message>
        <source>After a take</source>
        <translation>Nach einer Aufnahme</translation>
    </message>
    <message>
        <source>Pictures a Second</source>
        <translation>Bilder pro Sekunde</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualität</translation>
    </message>
    <message>
        <source>Show the Pointer</source>
        <translation>Mauszeiger zeigen</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Mikrofon</translation>
    </message>
    <message>
        <source>Set System Input to This Microphone</source>
        <translation>Dieses Mikrofon als Systemeingang festlegen</translation>
    </message>
    <message>
        <source>Mute My Voice</source>
        <translation>Meine Stimme stumm</translation>
    </message>
    <message>
        <source>Echo Cancellation</source>
        <translation>Echounterdrückung</translation>
    </message>
    <message>
        <source>Noise Suppression</source>
        <translation>Rauschunterdrückung</translation>
    </message>
    <message>
        <source>Also Keep Separate Voice Tracks</source>
        <translation>Auch getrennte Tonspuren behalten</translation>
    </message>
    <message>
        <source>Start or Stop a Recording</source>
        <translation>Aufnahme starten oder beenden</translation>
    </message>
    <message>
        <source>Pause or Resume</source>
        <translation>Pausieren oder fortsetzen</translation>
    </message>
    <message>
        <source>Notify When Saved</source>
        <translation>Nach dem Speichern benachrichtigen</translation>
    </message>
    <message>
        <source>A recording reads these as it begins: a change applies from the next one. New keys work at once.</source>
        <translation>Eine Aufnahme liest diese Werte zu Beginn: Eine Änderung gilt ab der nächsten. Neue Tastenkürzel wirken sofort.</translation>
    </message>
    <message>
        <source>Mervane Preferences</source>
        <translation>Mervane-Einstellungen</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
</context>
<context>
    <name>RecorderView</name>
    <message>
        <source>Your microphone is silent in the recording. ChatGPT still hears you. Works while recording too.</source>
        <translation>Ihr Mikrofon ist in der Aufnahme still. ChatGPT hört Sie weiterhin. Geht auch während der Aufnahme.</translation>
    </message>
    <message>
        <source>App window · app sound · your voice</source>
        <translation>Programmfenster · Programmton · Ihre Stimme</translation>
    </message>
    <message>
        <source>App</source>
        <translation>Programm</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Eingang</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Ausgang</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Aufnehmen</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>Mute My Voice</source>
        <translation>Meine Stimme stumm</translation>
    </message>
    <message>
        <source>Refresh List</source>
        <translation>Liste aktualisieren</translation>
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
    <name>ScreenSources</name>
    <message>
        <source>Area (%1)</source>
        <translation>Bereich (%1)</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Bildschirm</translation>
    </message>
    <message>
        <source>Area</source>
        <translation>Bereich</translation>
    </message>
</context>
<context>
    <name>SourceList</name>
    <message>
        <source>Entire Screen</source>
        <translation>Ganzer Bildschirm</translation>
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
    <message>
        <source>I can&apos;t find the monitor %1.</source>
        <translation>Ich finde den Bildschirm %1 nicht.</translation>
    </message>
    <message>
        <source>Recording an area of the screen.</source>
        <translation>Aufnahme eines Bildschirmbereichs.</translation>
    </message>
    <message>
        <source>Recording the monitor %1.</source>
        <translation>Aufnahme des Bildschirms %1.</translation>
    </message>
    <message>
        <source>The area of the screen is not on the screen.</source>
        <translation>Der Bildschirmbereich liegt nicht auf dem Bildschirm.</translation>
    </message>
    <message>
        <source>No area of the screen is chosen.</source>
        <translation>Es ist kein Bildschirmbereich gewählt.</translation>
    </message>
</context>
<context>
    <name>StatusButtonLook</name>
    <message>
        <source>Paused %1 %2</source>
        <translation>%1 pausiert %2</translation>
    </message>
    <message>
        <source>Paused · click for options</source>
        <translation>Pausiert · klicken für Optionen</translation>
    </message>
    <message>
        <source>Mervane · click for options</source>
        <translation>Mervane · klicken für Optionen</translation>
    </message>
    <message>
        <source>Starting…</source>
        <translation>Startet…</translation>
    </message>
    <message>
        <source>Recording %1… %2</source>
        <translation>Aufnahme von %1… %2</translation>
    </message>
    <message>
        <source>Recording · click for options</source>
        <translation>Aufnahme · klicken für Optionen</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Speichert…</translation>
    </message>
</context>
<context>
    <name>Take</name>
    <message>
        <source>This desktop offers no screen sharing (%1). Install xdg-desktop-portal and your desktop&apos;s portal (xdg-desktop-portal-gnome, -kde or -wlr), log in again, then try again.</source>
        <translation>Diese Arbeitsumgebung bietet keine Bildschirmfreigabe (%1). Installieren Sie xdg-desktop-portal und das Portal Ihrer Arbeitsumgebung (xdg-desktop-portal-gnome, -kde oder -wlr), melden Sie sich neu an und versuchen Sie es dann erneut.</translation>
    </message>
    <message>
        <source>The desktop refused to share the screen (%1). Click Record again and choose what to share in the desktop&apos;s dialog.</source>
        <translation>Die Arbeitsumgebung hat die Bildschirmfreigabe verweigert (%1). Klicken Sie erneut auf „Aufnehmen“ und wählen Sie im Dialog der Arbeitsumgebung, was geteilt werden soll.</translation>
    </message>
    <message>
        <source>Mervane cannot read the screen (%1). Start Mervane from your desktop session, where it can reach the display, then try again.</source>
        <translation>Mervane kann den Bildschirm nicht lesen (%1). Starten Sie Mervane in Ihrer Desktop-Sitzung, wo es die Anzeige erreicht, und versuchen Sie es dann erneut.</translation>
    </message>
    <message>
        <source>The end of the recording could not be written (%1).</source>
        <translation>Das Ende der Aufnahme konnte nicht geschrieben werden (%1).</translation>
    </message>
    <message>
        <source>The recording&apos;s file could not be finished (%1), but the movie holds all of it.</source>
        <translation>Die Datei der Aufnahme konnte nicht abgeschlossen werden (%1), aber der Film enthält die ganze Aufnahme.</translation>
    </message>
    <message>
        <source>The end of the recording could not be written (%1): the movie stops at %2, %3 s before the recording did.</source>
        <translation>Das Ende der Aufnahme konnte nicht geschrieben werden (%1): Der Film endet bei %2, %3 s vor der Aufnahme.</translation>
    </message>
    <message>
        <source>Recovered %1 from an interrupted take</source>
        <translation>%1 aus einer unterbrochenen Aufnahme wiederhergestellt</translation>
    </message>
    <message>
        <source>Recovered %1 interrupted takes: %2</source>
        <translation>%1 unterbrochene Aufnahmen wiederhergestellt: %2</translation>
    </message>
    <message>
        <source>Recording stopped: %1</source>
        <translation>Aufnahme beendet: %1</translation>
    </message>
    <message>
        <source>Recording %1 · mic: %2</source>
        <translation>Aufnahme von %1 · Mikrofon: %2</translation>
    </message>
    <message>
        <source>Recording %1 · no mic</source>
        <translation>Aufnahme von %1 · kein Mikrofon</translation>
    </message>
    <message>
        <source>Saved %1 (%2)</source>
        <translation>%1 gespeichert (%2)</translation>
    </message>
    <message>
        <source>The separate voice tracks could not be kept: they were dropped during the recording to make room on the disk.</source>
        <translation>Die getrennten Tonspuren konnten nicht behalten werden: Sie wurden während der Aufnahme verworfen, um Platz auf dem Datenträger zu schaffen.</translation>
    </message>
    <message>
        <source>Save failed: %1</source>
        <translation>Speichern fehlgeschlagen: %1</translation>
    </message>
    <message>
        <source>The recording is kept in %1; Mervane tries to save it again when it next starts.</source>
        <translation>Die Aufnahme bleibt in %1; Mervane versucht beim nächsten Start erneut, sie zu speichern.</translation>
    </message>
</context>
<context>
    <name>ViewLook</name>
    <message>
        <source>Ready</source>
        <translation>Bereit</translation>
    </message>
    <message>
        <source>Starting…</source>
        <translation>Startet…</translation>
    </message>
    <message>
        <source>Paused %1</source>
        <translation>Pausiert %1</translation>
    </message>
    <message>
        <source>REC %1</source>
        <translation>REC %1</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Speichert…</translation>
    </message>
    <message>
        <source>Recording this window
No live preview here, so it doesn&apos;t show itself inside itself</source>
        <translation>Dieses Fenster wird aufgenommen
Keine Live-Vorschau hier, damit es sich nicht in sich selbst zeigt</translation>
    </message>
    <message>
        <source>Record will ask which screen to share.</source>
        <translation>Beim Aufnehmen wird gefragt, welcher Bildschirm geteilt wird.</translation>
    </message>
    <message>
        <source>Record will ask which window to share.</source>
        <translation>Beim Aufnehmen wird gefragt, welches Fenster geteilt wird.</translation>
    </message>
    <message>
        <source>%1 has no window on screen
Open it, or bring it back if it&apos;s minimized</source>
        <translation>%1 hat kein Fenster auf dem Bildschirm
Öffnen Sie es, oder holen Sie es zurück, falls es minimiert ist</translation>
    </message>
    <message>
        <source>Click Record once to allow screen recording</source>
        <translation>Einmal auf „Aufnehmen“ klicken, um die Bildschirmaufnahme zu erlauben</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Aufnehmen</translation>
    </message>
    <message>
        <source>Stop · %1</source>
        <translation>Stopp · %1</translation>
    </message>
    <message>
        <source>Stop and save (Ctrl+R)</source>
        <translation>Beenden und speichern (Strg+R)</translation>
    </message>
    <message>
        <source>Start recording %1 (Ctrl+R)</source>
        <translation>%1 aufnehmen (Strg+R)</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Go on recording (Ctrl+P)</source>
        <translation>Aufnahme fortsetzen (Strg+P)</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Pause the recording (Ctrl+P)</source>
        <translation>Aufnahme pausieren (Strg+P)</translation>
    </message>
    <message>
        <source>Play the last recording</source>
        <translation>Die letzte Aufnahme abspielen</translation>
    </message>
    <message>
        <source>Play the last recording in %1</source>
        <translation>Die letzte Aufnahme mit %1 abspielen</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <source>the File Manager</source>
        <translation>der Dateiverwaltung</translation>
    </message>
    <message>
        <source>PAUSED %1</source>
        <translation>PAUSE %1</translation>
    </message>
    <message>
        <source>Show recordings in %1</source>
        <translation>Aufnahmen in %1 anzeigen</translation>
    </message>
</context>
</TS>
