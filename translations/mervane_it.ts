<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>AppDelegate</name>
    <message>
        <source>About Mervane</source>
        <translation>Informazioni su Mervane</translation>
    </message>
    <message>
        <source>Hide Mervane</source>
        <translation>Nascondi Mervane</translation>
    </message>
    <message>
        <source>Quit Mervane</source>
        <translation>Esci da Mervane</translation>
    </message>
    <message>
        <source>Preferences…</source>
        <translation>Preferenze…</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Finestra</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimizza</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Versione %1</translation>
    </message>
    <message>
        <source>Records one app window with its sound and your voice.</source>
        <translation>Registra la finestra di un’applicazione con il suo audio e la tua voce.</translation>
    </message>
    <message>
        <source>Start Recording %1</source>
        <translation>Registra %1</translation>
    </message>
    <message>
        <source>Starting…</source>
        <translation>Avvio…</translation>
    </message>
    <message>
        <source>Stop Recording (%1)</source>
        <translation>Ferma la registrazione (%1)</translation>
    </message>
    <message>
        <source>Resume Recording</source>
        <translation>Riprendi la registrazione</translation>
    </message>
    <message>
        <source>Pause Recording</source>
        <translation>Metti in pausa la registrazione</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Salvataggio…</translation>
    </message>
    <message>
        <source>Show Mervane Window</source>
        <translation>Mostra la finestra di Mervane</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Microfono</translation>
    </message>
    <message>
        <source>Set System Input to This Microphone</source>
        <translation>Usa questo microfono come ingresso di sistema</translation>
    </message>
    <message>
        <source>Mute My Voice</source>
        <translation>Silenzia la mia voce</translation>
    </message>
    <message>
        <source>Also Keep Separate Voice Tracks</source>
        <translation>Conserva anche tracce vocali separate</translation>
    </message>
    <message>
        <source>Play Last Recording</source>
        <translation>Riproduci l’ultima registrazione</translation>
    </message>
    <message>
        <source>Show Recordings in %1</source>
        <translation>Mostra le registrazioni con %1</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Registra</translation>
    </message>
    <message>
        <source>%1 (not open)</source>
        <translation>%1 (non aperto)</translation>
    </message>
</context>
<context>
    <name>AreaOverlay</name>
    <message>
        <source>Drag over the area to record. Esc cancels.</source>
        <translation>Trascina sull’area da registrare. Esc annulla.</translation>
    </message>
    <message>
        <source>Area of the Screen</source>
        <translation>Area dello schermo</translation>
    </message>
    <message>
        <source>Area of the Screen…</source>
        <translation>Area dello schermo…</translation>
    </message>
</context>
<context>
    <name>CaptureSession</name>
    <message>
        <source>Nothing was captured (no video frames).</source>
        <translation>Non è stato catturato nulla (nessun fotogramma video).</translation>
    </message>
    <message>
        <source>Could not finish the file</source>
        <translation>Impossibile completare il file</translation>
    </message>
</context>
<context>
    <name>CommandAnswers</name>
    <message>
        <source>Mervane is still launching; try again in a moment</source>
        <translation>Mervane si sta ancora avviando; riprova tra un momento</translation>
    </message>
    <message>
        <source>Mervane is still saving the last recording</source>
        <translation>Mervane sta ancora salvando l&apos;ultima registrazione</translation>
    </message>
    <message>
        <source>the recording is still starting</source>
        <translation>la registrazione si sta ancora avviando</translation>
    </message>
    <message>
        <source>not recording</source>
        <translation>nessuna registrazione in corso</translation>
    </message>
    <message>
        <source>already recording</source>
        <translation>registrazione già in corso</translation>
    </message>
    <message>
        <source>already paused</source>
        <translation>già in pausa</translation>
    </message>
    <message>
        <source>not paused</source>
        <translation>non in pausa</translation>
    </message>
    <message>
        <source>starting</source>
        <translation>avvio in corso</translation>
    </message>
    <message>
        <source>the recording could not start</source>
        <translation>non è stato possibile avviare la registrazione</translation>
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
        <translation>mervane: il programma in esecuzione non ha risposto in tempo; --%1 non è stato eseguito</translation>
    </message>
    <message>
        <source>mervane: not running (--%1 needs the running program)</source>
        <translation>mervane: non è in esecuzione (--%1 richiede il programma in esecuzione)</translation>
    </message>
    <message>
        <source>mervane: no display to show Mervane on (DISPLAY and WAYLAND_DISPLAY are not set)</source>
        <translation>mervane: nessuno schermo su cui mostrare Mervane (DISPLAY e WAYLAND_DISPLAY non sono impostate)</translation>
    </message>
    <message>
        <source>mervane: another instance holds the lock but does not answer</source>
        <translation>mervane: un&apos;altra istanza detiene il blocco ma non risponde</translation>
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
        <translation>Uso: mervane [OPZIONE]
Registra la finestra di un&apos;applicazione o l&apos;intero schermo, con l&apos;audio
dell&apos;applicazione e la tua voce. Avviato mentre è già in esecuzione, porta in primo
piano la sua finestra; durante una registrazione, la ferma e la salva. Le opzioni
seguenti comandano il programma in esecuzione, da un terminale o da una
scorciatoia da tastiera del desktop.

      --toggle   avvia una registrazione, oppure ferma e salva quella in corso
      --start    avvia una registrazione (avviando il programma se non è in esecuzione)
      --stop     ferma e salva la registrazione in corso
      --pause    mette in pausa la registrazione in corso
      --resume   riprende una registrazione in pausa
      --status   mostra lo stato e il tempo trascorso («recording 0:12», «idle»);
                 termina con 1 se il programma non è in esecuzione
  -h, --help     mostra questo aiuto ed esce
      --version  mostra la versione ed esce
</translation>
    </message>
    <message>
        <source>mervane: unknown option &apos;%1&apos;</source>
        <translation>mervane: opzione sconosciuta «%1»</translation>
    </message>
    <message>
        <source>mervane: option &apos;%1&apos; needs a value</source>
        <translation>mervane: l&apos;opzione «%1» richiede un valore</translation>
    </message>
    <message>
        <source>mervane: &apos;%1&apos; is no option; did you mean &apos;--%1&apos;?</source>
        <translation>mervane: «%1» non è un&apos;opzione; intendevi «--%1»?</translation>
    </message>
    <message>
        <source>mervane: unexpected argument &apos;%1&apos;</source>
        <translation>mervane: argomento inatteso «%1»</translation>
    </message>
    <message>
        <source>mervane: &apos;--%1&apos; and &apos;%2&apos; cannot be given together</source>
        <translation>mervane: «--%1» e «%2» non possono essere indicate insieme</translation>
    </message>
</context>
<context>
    <name>DeviceSync</name>
    <message>
        <source>Automatic (%1)</source>
        <translation>Automatico (%1)</translation>
    </message>
    <message>
        <source>System Output</source>
        <translation>Uscita di sistema</translation>
    </message>
</context>
<context>
    <name>DiskSpaceWatch</name>
    <message>
        <source>Not enough free space in %1: %2 free, a recording needs %3. Free some space and try again.</source>
        <translation>Spazio libero insufficiente in %1: %2 liberi, una registrazione richiede %3. Libera dello spazio e riprova.</translation>
    </message>
    <message>
        <source>Recording stopped: the disk is almost full (%1 free in %2).</source>
        <translation>Registrazione interrotta: il disco è quasi pieno (%1 liberi in %2).</translation>
    </message>
</context>
<context>
    <name>LevelMeters</name>
    <message>
        <source>Muted</source>
        <translation>Silenziato</translation>
    </message>
    <message>
        <source>Not recorded</source>
        <translation>Non registrato</translation>
    </message>
</context>
<context>
    <name>MakeFilter</name>
    <message>
        <source>No display found</source>
        <translation>Nessuno schermo trovato</translation>
    </message>
    <message>
        <source>The area of the screen is no longer on the screen. Choose Area of the Screen… again.</source>
        <translation>L’area dello schermo non è più sullo schermo. Scegli di nuovo «Area dello schermo…».</translation>
    </message>
    <message>
        <source>The monitor %1 is not connected. Connect it, or choose another source, then try again.</source>
        <translation>Il monitor %1 non è collegato. Collegalo, o scegli un’altra sorgente, poi riprova.</translation>
    </message>
    <message>
        <source>No area of the screen is chosen. Choose Area of the Screen… and drag over what to record.</source>
        <translation>Nessuna area dello schermo scelta. Scegli «Area dello schermo…» e trascina su ciò che vuoi registrare.</translation>
    </message>
    <message>
        <source>No open %1 window on screen. Open it (not minimized) and try again.</source>
        <translation>Nessuna finestra di %1 aperta sullo schermo. Aprila (non ridotta a icona) e riprova.</translation>
    </message>
</context>
<context>
    <name>MicOption</name>
    <message>
        <source>Automatic</source>
        <translation>Automatico</translation>
    </message>
    <message>
        <source>No Microphone</source>
        <translation>Nessun microfono</translation>
    </message>
</context>
<context>
    <name>Mixer</name>
    <message>
        <source>The recording has no video</source>
        <translation>La registrazione non ha video</translation>
    </message>
    <message>
        <source>Could not write the mixed file</source>
        <translation>Impossibile scrivere il file mixato</translation>
    </message>
    <message>
        <source>Could not prepare the video</source>
        <translation>Impossibile preparare il video</translation>
    </message>
    <message>
        <source>Reading failed</source>
        <translation>Lettura non riuscita</translation>
    </message>
</context>
<context>
    <name>Preferences</name>
    <message>
        <source>Smaller file</source>
        <translation>File più piccolo</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Best</source>
        <translation>Massima</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Immagine</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Keys from any program</source>
        <translation>Scorciatoie da ogni programma</translation>
    </message>
    <message>
        <source>After a take</source>
        <translation>Dopo una registrazione</translation>
    </message>
    <message>
        <source>Pictures a Second</source>
        <translation>Fotogrammi al secondo</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualità</translation>
    </message>
    <message>
        <source>Show the Pointer</source>
        <translation>Mostra il puntatore</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Microfono</translation>
    </message>
    <message>
        <source>Set System Input to This Microphone</source>
        <translation>Usa questo microfono come ingresso di sistema</translation>
    </message>
    <message>
        <source>Mute My Voice</source>
        <translation>Silenzia la mia voce</translation>
    </message>
    <message>
        <source>Echo Cancellation</source>
        <translation>Cancellazione dell’eco</translation>
    </message>
    <message>
        <source>Noise Suppression</source>
        <translation>Soppressione del rumore</translation>
    </message>
    <message>
        <source>Also Keep Separate Voice Tracks</source>
        <translation>Conserva anche tracce vocali separate</translation>
    </message>
    <message>
        <source>Start or Stop a Recording</source>
        <translation>Avvia o ferma una registrazione</translation>
    </message>
    <message>
        <source>Pause or Resume</source>
        <translation>Pausa o riprendi</translation>
    </message>
    <message>
        <source>Notify When Saved</source>
        <translation>Notifica al salvataggio</translation>
    </message>
    <message>
        <source>A recording reads these as it begins: a change applies from the next one. New keys work at once.</source>
        <translation>Una registrazione legge queste impostazioni all’inizio: una modifica vale dalla successiva. Le nuove scorciatoie funzionano subito.</translation>
    </message>
    <message>
        <source>Mervane Preferences</source>
        <translation>Preferenze di Mervane</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferenze</translation>
    </message>
</context>
<context>
    <name>RecorderView</name>
    <message>
        <source>Your microphone is silent in the recording. ChatGPT still hears you. Works while recording too.</source>
        <translation>Il microfono è muto nella registrazione. ChatGPT ti sente ancora. Funziona anche durante la registrazione.</translation>
    </message>
    <message>
        <source>App window · app sound · your voice</source>
        <translation>Finestra dell’app · audio dell’app · la tua voce</translation>
    </message>
    <message>
        <source>App</source>
        <translation>App</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Ingresso</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Uscita</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Registra</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Riproduci</translation>
    </message>
    <message>
        <source>Mute My Voice</source>
        <translation>Silenzia la mia voce</translation>
    </message>
    <message>
        <source>Refresh List</source>
        <translation>Aggiorna l’elenco</translation>
    </message>
</context>
<context>
    <name>SaveNotifier</name>
    <message>
        <source>Play</source>
        <translation>Riproduci</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Mostra nella cartella</translation>
    </message>
</context>
<context>
    <name>ScreenSources</name>
    <message>
        <source>Area (%1)</source>
        <translation>Area (%1)</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Schermo</translation>
    </message>
    <message>
        <source>Area</source>
        <translation>Area</translation>
    </message>
</context>
<context>
    <name>SourceList</name>
    <message>
        <source>Entire Screen</source>
        <translation>Schermo intero</translation>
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
            <numerusform>un&apos;ora</numerusform>
            <numerusform>%n ore</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n minuto</numerusform>
            <numerusform>%n minuti</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n second(s)</source>
        <translation>
            <numerusform>%n secondo</numerusform>
            <numerusform>%n secondi</numerusform>
        </translation>
    </message>
    <message>
        <source>zero seconds</source>
        <translation>zero secondi</translation>
    </message>
    <message>
        <source>Saved. %1.</source>
        <translation>Salvato. %1.</translation>
    </message>
    <message>
        <source>%spellout-cardinal</source>
        <comment>minutes</comment>
        <translation>%spellout-cardinal-masculine</translation>
    </message>
    <message>
        <source>%spellout-cardinal</source>
        <comment>seconds</comment>
        <translation>%spellout-cardinal-masculine</translation>
    </message>
    <message>
        <source>I can&apos;t find a %1 window.</source>
        <translation>Non trovo nessuna finestra di %1.</translation>
    </message>
    <message>
        <source>There is not enough free disk space to record.</source>
        <translation>Non c&apos;è abbastanza spazio libero su disco per registrare.</translation>
    </message>
    <message>
        <source>Please allow screen recording for Mervane.</source>
        <translation>Consenti a Mervane di registrare lo schermo.</translation>
    </message>
    <message>
        <source>Recording the entire screen.</source>
        <translation>Registrazione dell&apos;intero schermo.</translation>
    </message>
    <message>
        <source>Recording %1.</source>
        <translation>Registrazione di %1.</translation>
    </message>
    <message>
        <source>I couldn&apos;t start recording.</source>
        <translation>Non sono riuscito ad avviare la registrazione.</translation>
    </message>
    <message>
        <source>The end of the recording was lost.</source>
        <translation>La fine della registrazione è andata persa.</translation>
    </message>
    <message>
        <source>Sorry, saving failed.</source>
        <translation>Spiacente, il salvataggio non è riuscito.</translation>
    </message>
    <message>
        <source>I can&apos;t find the monitor %1.</source>
        <translation>Non trovo il monitor %1.</translation>
    </message>
    <message>
        <source>Recording an area of the screen.</source>
        <translation>Registrazione di un’area dello schermo.</translation>
    </message>
    <message>
        <source>Recording the monitor %1.</source>
        <translation>Registrazione del monitor %1.</translation>
    </message>
    <message>
        <source>The area of the screen is not on the screen.</source>
        <translation>L&apos;area dello schermo non è sullo schermo.</translation>
    </message>
    <message>
        <source>No area of the screen is chosen.</source>
        <translation>Non è stata scelta nessuna area dello schermo.</translation>
    </message>
</context>
<context>
    <name>StatusButtonLook</name>
    <message>
        <source>Paused %1 %2</source>
        <translation>%1 in pausa %2</translation>
    </message>
    <message>
        <source>Paused · click for options</source>
        <translation>In pausa · fai clic per le opzioni</translation>
    </message>
    <message>
        <source>Mervane · click for options</source>
        <translation>Mervane · fai clic per le opzioni</translation>
    </message>
    <message>
        <source>Starting…</source>
        <translation>Avvio…</translation>
    </message>
    <message>
        <source>Recording %1… %2</source>
        <translation>Registrazione di %1… %2</translation>
    </message>
    <message>
        <source>Recording · click for options</source>
        <translation>Registrazione · fai clic per le opzioni</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Salvataggio…</translation>
    </message>
</context>
<context>
    <name>Take</name>
    <message>
        <source>This desktop offers no screen sharing (%1). Install xdg-desktop-portal and your desktop&apos;s portal (xdg-desktop-portal-gnome, -kde or -wlr), log in again, then try again.</source>
        <translation>Questo desktop non offre la condivisione dello schermo (%1). Installa xdg-desktop-portal e il portale del tuo desktop (xdg-desktop-portal-gnome, -kde o -wlr), accedi di nuovo, poi riprova.</translation>
    </message>
    <message>
        <source>The desktop refused to share the screen (%1). Click Record again and choose what to share in the desktop&apos;s dialog.</source>
        <translation>Il desktop ha rifiutato di condividere lo schermo (%1). Fai di nuovo clic su «Registra» e scegli cosa condividere nella finestra del desktop.</translation>
    </message>
    <message>
        <source>Mervane cannot read the screen (%1). Start Mervane from your desktop session, where it can reach the display, then try again.</source>
        <translation>Mervane non può leggere lo schermo (%1). Avvia Mervane dalla tua sessione del desktop, dove può raggiungere lo schermo, poi riprova.</translation>
    </message>
    <message>
        <source>The end of the recording could not be written (%1).</source>
        <translation>Non è stato possibile scrivere la fine della registrazione (%1).</translation>
    </message>
    <message>
        <source>The recording&apos;s file could not be finished (%1), but the movie holds all of it.</source>
        <translation>Non è stato possibile completare il file della registrazione (%1), ma il filmato la contiene tutta.</translation>
    </message>
    <message>
        <source>The end of the recording could not be written (%1): the movie stops at %2, %3 s before the recording did.</source>
        <translation>Non è stato possibile scrivere la fine della registrazione (%1): il filmato si ferma a %2, %3 s prima della registrazione.</translation>
    </message>
    <message>
        <source>Recovered %1 from an interrupted take</source>
        <translation>%1 recuperato da una registrazione interrotta</translation>
    </message>
    <message>
        <source>Recovered %1 interrupted takes: %2</source>
        <translation>%1 registrazioni interrotte recuperate: %2</translation>
    </message>
    <message>
        <source>Recording stopped: %1</source>
        <translation>Registrazione interrotta: %1</translation>
    </message>
    <message>
        <source>Recording %1 · mic: %2</source>
        <translation>Registrazione di %1 · microfono: %2</translation>
    </message>
    <message>
        <source>Recording %1 · no mic</source>
        <translation>Registrazione di %1 · nessun microfono</translation>
    </message>
    <message>
        <source>Saved %1 (%2)</source>
        <translation>Salvato %1 (%2)</translation>
    </message>
    <message>
        <source>The separate voice tracks could not be kept: they were dropped during the recording to make room on the disk.</source>
        <translation>Non è stato possibile conservare le tracce vocali separate: sono state eliminate durante la registrazione per fare spazio sul disco.</translation>
    </message>
    <message>
        <source>Save failed: %1</source>
        <translation>Salvataggio non riuscito: %1</translation>
    </message>
    <message>
        <source>The recording is kept in %1; Mervane tries to save it again when it next starts.</source>
        <translation>La registrazione resta in %1; Mervane proverà di nuovo a salvarla al prossimo avvio.</translation>
    </message>
</context>
<context>
    <name>ViewLook</name>
    <message>
        <source>Ready</source>
        <translation>Pronto</translation>
    </message>
    <message>
        <source>Starting…</source>
        <translation>Avvio…</translation>
    </message>
    <message>
        <source>Paused %1</source>
        <translation>In pausa %1</translation>
    </message>
    <message>
        <source>REC %1</source>
        <translation>REC %1</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Salvataggio…</translation>
    </message>
    <message>
        <source>Recording this window
No live preview here, so it doesn&apos;t show itself inside itself</source>
        <translation>Registrazione di questa finestra
Nessuna anteprima dal vivo qui, così non si mostra dentro sé stessa</translation>
    </message>
    <message>
        <source>Record will ask which screen to share.</source>
        <translation>Registra chiederà quale schermo condividere.</translation>
    </message>
    <message>
        <source>Record will ask which window to share.</source>
        <translation>Registra chiederà quale finestra condividere.</translation>
    </message>
    <message>
        <source>%1 has no window on screen
Open it, or bring it back if it&apos;s minimized</source>
        <translation>%1 non ha finestre sullo schermo
Aprilo, o riportalo su se è ridotto a icona</translation>
    </message>
    <message>
        <source>Click Record once to allow screen recording</source>
        <translation>Fai clic una volta su «Registra» per consentire la registrazione dello schermo</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Registra</translation>
    </message>
    <message>
        <source>Stop · %1</source>
        <translation>Ferma · %1</translation>
    </message>
    <message>
        <source>Stop and save (Ctrl+R)</source>
        <translation>Ferma e salva (Ctrl+R)</translation>
    </message>
    <message>
        <source>Start recording %1 (Ctrl+R)</source>
        <translation>Registra %1 (Ctrl+R)</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Riprendi</translation>
    </message>
    <message>
        <source>Go on recording (Ctrl+P)</source>
        <translation>Continua a registrare (Ctrl+P)</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Pause the recording (Ctrl+P)</source>
        <translation>Metti in pausa la registrazione (Ctrl+P)</translation>
    </message>
    <message>
        <source>Play the last recording</source>
        <translation>Riproduci l’ultima registrazione</translation>
    </message>
    <message>
        <source>Play the last recording in %1</source>
        <translation>Riproduci l’ultima registrazione con %1</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Riproduci</translation>
    </message>
    <message>
        <source>the File Manager</source>
        <translation>il gestore dei file</translation>
    </message>
    <message>
        <source>PAUSED %1</source>
        <translation>PAUSA %1</translation>
    </message>
    <message>
        <source>Show recordings in %1</source>
        <translation>Mostra le registrazioni con %1</translation>
    </message>
</context>
</TS>
