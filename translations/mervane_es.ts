<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>AppDelegate</name>
    <message>
        <source>About Mervane</source>
        <translation>Acerca de Mervane</translation>
    </message>
    <message>
        <source>Hide Mervane</source>
        <translation>Ocultar Mervane</translation>
    </message>
    <message>
        <source>Quit Mervane</source>
        <translation>Salir de Mervane</translation>
    </message>
    <message>
        <source>Preferences…</source>
        <translation>Preferencias…</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Ventana</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimizar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Versión %1</translation>
    </message>
    <message>
        <source>Records one app window with its sound and your voice.</source>
        <translation>Graba la ventana de una aplicación con su sonido y su voz.</translation>
    </message>
    <message>
        <source>Start Recording %1</source>
        <translation>Grabar %1</translation>
    </message>
    <message>
        <source>Starting…</source>
        <translation>Iniciando…</translation>
    </message>
    <message>
        <source>Stop Recording (%1)</source>
        <translation>Detener la grabación (%1)</translation>
    </message>
    <message>
        <source>Resume Recording</source>
        <translation>Reanudar la grabación</translation>
    </message>
    <message>
        <source>Pause Recording</source>
        <translation>Pausar la grabación</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Guardando…</translation>
    </message>
    <message>
        <source>Show Mervane Window</source>
        <translation>Mostrar la ventana de Mervane</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Micrófono</translation>
    </message>
    <message>
        <source>Set System Input to This Microphone</source>
        <translation>Usar este micrófono como entrada del sistema</translation>
    </message>
    <message>
        <source>Mute My Voice</source>
        <translation>Silenciar mi voz</translation>
    </message>
    <message>
        <source>Also Keep Separate Voice Tracks</source>
        <translation>Guardar también pistas de voz separadas</translation>
    </message>
    <message>
        <source>Play Last Recording</source>
        <translation>Reproducir la última grabación</translation>
    </message>
    <message>
        <source>Show Recordings in %1</source>
        <translation>Mostrar las grabaciones en %1</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Grabar</translation>
    </message>
    <message>
        <source>%1 (not open)</source>
        <translation>%1 (no abierto)</translation>
    </message>
</context>
<context>
    <name>AreaOverlay</name>
    <message>
        <source>Drag over the area to record. Esc cancels.</source>
        <translation>Arrastre sobre el área que quiere grabar. Esc cancela.</translation>
    </message>
    <message>
        <source>Area of the Screen</source>
        <translation>Área de la pantalla</translation>
    </message>
    <message>
        <source>Area of the Screen…</source>
        <translation>Área de la pantalla…</translation>
    </message>
</context>
<context>
    <name>CaptureSession</name>
    <message>
        <source>Nothing was captured (no video frames).</source>
        <translation>No se capturó nada (ningún fotograma de vídeo).</translation>
    </message>
    <message>
        <source>Could not finish the file</source>
        <translation>No se pudo terminar el archivo</translation>
    </message>
</context>
<context>
    <name>CommandAnswers</name>
    <message>
        <source>Mervane is still launching; try again in a moment</source>
        <translation>Mervane todavía se está iniciando; inténtelo de nuevo en un momento</translation>
    </message>
    <message>
        <source>Mervane is still saving the last recording</source>
        <translation>Mervane todavía está guardando la última grabación</translation>
    </message>
    <message>
        <source>the recording is still starting</source>
        <translation>la grabación todavía se está iniciando</translation>
    </message>
    <message>
        <source>not recording</source>
        <translation>no se está grabando</translation>
    </message>
    <message>
        <source>already recording</source>
        <translation>ya se está grabando</translation>
    </message>
    <message>
        <source>already paused</source>
        <translation>ya está en pausa</translation>
    </message>
    <message>
        <source>not paused</source>
        <translation>no está en pausa</translation>
    </message>
    <message>
        <source>starting</source>
        <translation>iniciando</translation>
    </message>
    <message>
        <source>the recording could not start</source>
        <translation>no se pudo iniciar la grabación</translation>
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
        <translation>mervane: el programa en marcha no respondió a tiempo; --%1 no se ejecutó</translation>
    </message>
    <message>
        <source>mervane: not running (--%1 needs the running program)</source>
        <translation>mervane: no está en marcha (--%1 necesita el programa en marcha)</translation>
    </message>
    <message>
        <source>mervane: no display to show Mervane on (DISPLAY and WAYLAND_DISPLAY are not set)</source>
        <translation>mervane: no hay ninguna pantalla donde mostrar Mervane (DISPLAY y WAYLAND_DISPLAY no están definidas)</translation>
    </message>
    <message>
        <source>mervane: another instance holds the lock but does not answer</source>
        <translation>mervane: otra instancia tiene el bloqueo pero no responde</translation>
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
        <translation>Uso: mervane [OPCIÓN]
Graba la ventana de una aplicación o la pantalla completa, con el sonido de la
aplicación y su voz. Si se inicia mientras ya está en marcha, trae su ventana al
frente; mientras graba, detiene y guarda la grabación. Las opciones siguientes
controlan el programa en marcha, desde una terminal o un atajo de teclado del
escritorio.

      --toggle   iniciar una grabación, o detener y guardar la que está en curso
      --start    iniciar una grabación (abre el programa si no está en marcha)
      --stop     detener y guardar la grabación en curso
      --pause    pausar la grabación en curso
      --resume   continuar una grabación en pausa
      --status   mostrar el estado y el tiempo transcurrido («recording 0:12», «idle»);
                 termina con 1 si el programa no está en marcha
  -h, --help     mostrar esta ayuda y salir
      --version  mostrar la versión y salir
</translation>
    </message>
    <message>
        <source>mervane: unknown option &apos;%1&apos;</source>
        <translation>mervane: opción desconocida «%1»</translation>
    </message>
    <message>
        <source>mervane: option &apos;%1&apos; needs a value</source>
        <translation>mervane: la opción «%1» necesita un valor</translation>
    </message>
    <message>
        <source>mervane: &apos;%1&apos; is no option; did you mean &apos;--%1&apos;?</source>
        <translation>mervane: «%1» no es una opción; ¿quería decir «--%1»?</translation>
    </message>
    <message>
        <source>mervane: unexpected argument &apos;%1&apos;</source>
        <translation>mervane: argumento inesperado «%1»</translation>
    </message>
    <message>
        <source>mervane: &apos;--%1&apos; and &apos;%2&apos; cannot be given together</source>
        <translation>mervane: «--%1» y «%2» no se pueden indicar juntas</translation>
    </message>
</context>
<context>
    <name>DeviceSync</name>
    <message>
        <source>Automatic (%1)</source>
        <translation>Automático (%1)</translation>
    </message>
    <message>
        <source>System Output</source>
        <translation>Salida del sistema</translation>
    </message>
</context>
<context>
    <name>DiskSpaceWatch</name>
    <message>
        <source>Not enough free space in %1: %2 free, a recording needs %3. Free some space and try again.</source>
        <translation>No hay suficiente espacio libre en %1: %2 libres, una grabación necesita %3. Libere espacio e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Recording stopped: the disk is almost full (%1 free in %2).</source>
        <translation>Grabación detenida: el disco está casi lleno (%1 libres en %2).</translation>
    </message>
</context>
<context>
    <name>LevelMeters</name>
    <message>
        <source>Muted</source>
        <translation>Silenciado</translation>
    </message>
    <message>
        <source>Not recorded</source>
        <translation>No se graba</translation>
    </message>
</context>
<context>
    <name>MakeFilter</name>
    <message>
        <source>No display found</source>
        <translation>No se encontró ninguna pantalla</translation>
    </message>
    <message>
        <source>The area of the screen is no longer on the screen. Choose Area of the Screen… again.</source>
        <translation>El área de la pantalla ya no está en la pantalla. Vuelva a elegir “Área de la pantalla…”.</translation>
    </message>
    <message>
        <source>The monitor %1 is not connected. Connect it, or choose another source, then try again.</source>
        <translation>El monitor %1 no está conectado. Conéctelo, o elija otra fuente, e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>No area of the screen is chosen. Choose Area of the Screen… and drag over what to record.</source>
        <translation>No se ha elegido ningún área de la pantalla. Elija “Área de la pantalla…” y arrastre sobre lo que quiere grabar.</translation>
    </message>
    <message>
        <source>No open %1 window on screen. Open it (not minimized) and try again.</source>
        <translation>No hay ninguna ventana de %1 abierta en la pantalla. Ábrala (sin minimizar) e inténtelo de nuevo.</translation>
    </message>
</context>
<context>
    <name>MicOption</name>
    <message>
        <source>Automatic</source>
        <translation>Automático</translation>
    </message>
    <message>
        <source>No Microphone</source>
        <translation>Sin micrófono</translation>
    </message>
</context>
<context>
    <name>Mixer</name>
    <message>
        <source>The recording has no video</source>
        <translation>La grabación no tiene vídeo</translation>
    </message>
    <message>
        <source>Could not write the mixed file</source>
        <translation>No se pudo escribir el archivo mezclado</translation>
    </message>
    <message>
        <source>Could not prepare the video</source>
        <translation>No se pudo preparar el vídeo</translation>
    </message>
    <message>
        <source>Reading failed</source>
        <translation>Falló la lectura</translation>
    </message>
</context>
<context>
    <name>Preferences</name>
    <message>
        <source>Smaller file</source>
        <translation>Archivo más pequeño</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Estándar</translation>
    </message>
    <message>
        <source>Best</source>
        <translation>Máxima</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Imagen</translation>
    </message>
    <message>
        <source>Sound</source>
        <translation>Sonido</translation>
    </message>
    <message>
        <source>Keys from any program</source>
        <translation>Atajos desde cualquier programa</translation>
    </message>
    <message>
        <source>After a take</source>
        <translation>Después de grabar</translation>
    </message>
    <message>
        <source>Pictures a Second</source>
        <translation>Imágenes por segundo</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Calidad</translation>
    </message>
    <message>
        <source>Show the Pointer</source>
        <translation>Mostrar el puntero</translation>
    </message>
    <message>
        <source>Microphone</source>
        <translation>Micrófono</translation>
    </message>
    <message>
        <source>Set System Input to This Microphone</source>
        <translation>Usar este micrófono como entrada del sistema</translation>
    </message>
    <message>
        <source>Mute My Voice</source>
        <translation>Silenciar mi voz</translation>
    </message>
    <message>
        <source>Echo Cancellation</source>
        <translation>Cancelación de eco</translation>
    </message>
    <message>
        <source>Noise Suppression</source>
        <translation>Supresión de ruido</translation>
    </message>
    <message>
        <source>Also Keep Separate Voice Tracks</source>
        <translation>Guardar también pistas de voz separadas</translation>
    </message>
    <message>
        <source>Start or Stop a Recording</source>
        <translation>Iniciar o detener una grabación</translation>
    </message>
    <message>
        <source>Pause or Resume</source>
        <translation>Pausar o reanudar</translation>
    </message>
    <message>
        <source>Notify When Saved</source>
        <translation>Avisar al guardar</translation>
    </message>
    <message>
        <source>A recording reads these as it begins: a change applies from the next one. New keys work at once.</source>
        <translation>Una grabación lee estos ajustes al empezar: un cambio se aplica desde la siguiente. Los atajos nuevos funcionan al instante.</translation>
    </message>
    <message>
        <source>Mervane Preferences</source>
        <translation>Preferencias de Mervane</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
</context>
<context>
    <name>RecorderView</name>
    <message>
        <source>Your microphone is silent in the recording. ChatGPT still hears you. Works while recording too.</source>
        <translation>Su micrófono queda en silencio en la grabación. ChatGPT le sigue oyendo. Funciona también mientras graba.</translation>
    </message>
    <message>
        <source>App window · app sound · your voice</source>
        <translation>Ventana de la app · sonido de la app · su voz</translation>
    </message>
    <message>
        <source>App</source>
        <translation>App</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Entrada</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Salida</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Grabar</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproducir</translation>
    </message>
    <message>
        <source>Mute My Voice</source>
        <translation>Silenciar mi voz</translation>
    </message>
    <message>
        <source>Refresh List</source>
        <translation>Actualizar la lista</translation>
    </message>
</context>
<context>
    <name>SaveNotifier</name>
    <message>
        <source>Play</source>
        <translation>Reproducir</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Mostrar en la carpeta</translation>
    </message>
</context>
<context>
    <name>ScreenSources</name>
    <message>
        <source>Area (%1)</source>
        <translation>Área (%1)</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Pantalla</translation>
    </message>
    <message>
        <source>Area</source>
        <translation>Área</translation>
    </message>
</context>
<context>
    <name>SourceList</name>
    <message>
        <source>Entire Screen</source>
        <translation>Toda la pantalla</translation>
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
            <numerusform>%n hora</numerusform>
            <numerusform>%n horas</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n minuto</numerusform>
            <numerusform>%n minutos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n second(s)</source>
        <translation>
            <numerusform>%n segundo</numerusform>
            <numerusform>%n segundos</numerusform>
        </translation>
    </message>
    <message>
        <source>zero seconds</source>
        <translation>cero segundos</translation>
    </message>
    <message>
        <source>Saved. %1.</source>
        <translation>Guardado. %1.</translation>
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
        <translation>No encuentro ninguna ventana de %1.</translation>
    </message>
    <message>
        <source>There is not enough free disk space to record.</source>
        <translation>No hay suficiente espacio libre en el disco para grabar.</translation>
    </message>
    <message>
        <source>Please allow screen recording for Mervane.</source>
        <translation>Permita que Mervane grabe la pantalla.</translation>
    </message>
    <message>
        <source>Recording the entire screen.</source>
        <translation>Grabando toda la pantalla.</translation>
    </message>
    <message>
        <source>Recording %1.</source>
        <translation>Grabando %1.</translation>
    </message>
    <message>
        <source>I couldn&apos;t start recording.</source>
        <translation>No pude empezar a grabar.</translation>
    </message>
    <message>
        <source>The end of the recording was lost.</source>
        <translation>Se perdió el final de la grabación.</translation>
    </message>
    <message>
        <source>Sorry, saving failed.</source>
        <translation>Lo siento, no se pudo guardar.</translation>
    </message>
    <message>
        <source>I can&apos;t find the monitor %1.</source>
        <translation>No encuentro el monitor %1.</translation>
    </message>
    <message>
        <source>Recording an area of the screen.</source>
        <translation>Grabando un área de la pantalla.</translation>
    </message>
    <message>
        <source>Recording the monitor %1.</source>
        <translation>Grabando el monitor %1.</translation>
    </message>
    <message>
        <source>The area of the screen is not on the screen.</source>
        <translation>El área de la pantalla no está en la pantalla.</translation>
    </message>
    <message>
        <source>No area of the screen is chosen.</source>
        <translation>No se ha elegido ningún área de la pantalla.</translation>
    </message>
</context>
<context>
    <name>StatusButtonLook</name>
    <message>
        <source>Paused %1 %2</source>
        <translation>%1 en pausa %2</translation>
    </message>
    <message>
        <source>Paused · click for options</source>
        <translation>En pausa · haga clic para ver opciones</translation>
    </message>
    <message>
        <source>Mervane · click for options</source>
        <translation>Mervane · haga clic para ver opciones</translation>
    </message>
    <message>
        <source>Starting…</source>
        <translation>Iniciando…</translation>
    </message>
    <message>
        <source>Recording %1… %2</source>
        <translation>Grabando %1… %2</translation>
    </message>
    <message>
        <source>Recording · click for options</source>
        <translation>Grabando · haga clic para ver opciones</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Guardando…</translation>
    </message>
</context>
<context>
    <name>Take</name>
    <message>
        <source>This desktop offers no screen sharing (%1). Install xdg-desktop-portal and your desktop&apos;s portal (xdg-desktop-portal-gnome, -kde or -wlr), log in again, then try again.</source>
        <translation>Este escritorio no ofrece compartir la pantalla (%1). Instale xdg-desktop-portal y el portal de su escritorio (xdg-desktop-portal-gnome, -kde o -wlr), vuelva a iniciar sesión e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>The desktop refused to share the screen (%1). Click Record again and choose what to share in the desktop&apos;s dialog.</source>
        <translation>El escritorio se negó a compartir la pantalla (%1). Haga clic de nuevo en “Grabar” y elija qué compartir en el diálogo del escritorio.</translation>
    </message>
    <message>
        <source>Mervane cannot read the screen (%1). Start Mervane from your desktop session, where it can reach the display, then try again.</source>
        <translation>Mervane no puede leer la pantalla (%1). Inicie Mervane desde su sesión de escritorio, donde puede acceder a la pantalla, e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>The end of the recording could not be written (%1).</source>
        <translation>No se pudo escribir el final de la grabación (%1).</translation>
    </message>
    <message>
        <source>The recording&apos;s file could not be finished (%1), but the movie holds all of it.</source>
        <translation>No se pudo terminar el archivo de la grabación (%1), pero el vídeo la contiene entera.</translation>
    </message>
    <message>
        <source>The end of the recording could not be written (%1): the movie stops at %2, %3 s before the recording did.</source>
        <translation>No se pudo escribir el final de la grabación (%1): el vídeo termina en %2, %3 s antes que la grabación.</translation>
    </message>
    <message>
        <source>Recovered %1 from an interrupted take</source>
        <translation>Se recuperó %1 de una grabación interrumpida</translation>
    </message>
    <message>
        <source>Recovered %1 interrupted takes: %2</source>
        <translation>Se recuperaron %1 grabaciones interrumpidas: %2</translation>
    </message>
    <message>
        <source>Recording stopped: %1</source>
        <translation>Grabación detenida: %1</translation>
    </message>
    <message>
        <source>Recording %1 · mic: %2</source>
        <translation>Grabando %1 · micrófono: %2</translation>
    </message>
    <message>
        <source>Recording %1 · no mic</source>
        <translation>Grabando %1 · sin micrófono</translation>
    </message>
    <message>
        <source>Saved %1 (%2)</source>
        <translation>Guardado %1 (%2)</translation>
    </message>
    <message>
        <source>The separate voice tracks could not be kept: they were dropped during the recording to make room on the disk.</source>
        <translation>No se pudieron guardar las pistas de voz separadas: se descartaron durante la grabación para liberar espacio en el disco.</translation>
    </message>
    <message>
        <source>Save failed: %1</source>
        <translation>Error al guardar: %1</translation>
    </message>
    <message>
        <source>The recording is kept in %1; Mervane tries to save it again when it next starts.</source>
        <translation>La grabación se conserva en %1; Mervane intentará guardarla de nuevo la próxima vez que se inicie.</translation>
    </message>
</context>
<context>
    <name>ViewLook</name>
    <message>
        <source>Ready</source>
        <translation>Listo</translation>
    </message>
    <message>
        <source>Starting…</source>
        <translation>Iniciando…</translation>
    </message>
    <message>
        <source>Paused %1</source>
        <translation>En pausa %1</translation>
    </message>
    <message>
        <source>REC %1</source>
        <translation>REC %1</translation>
    </message>
    <message>
        <source>Saving…</source>
        <translation>Guardando…</translation>
    </message>
    <message>
        <source>Recording this window
No live preview here, so it doesn&apos;t show itself inside itself</source>
        <translation>Grabando esta ventana
Sin vista previa aquí, para que no se muestre dentro de sí misma</translation>
    </message>
    <message>
        <source>Record will ask which screen to share.</source>
        <translation>Grabar preguntará qué pantalla compartir.</translation>
    </message>
    <message>
        <source>Record will ask which window to share.</source>
        <translation>Grabar preguntará qué ventana compartir.</translation>
    </message>
    <message>
        <source>%1 has no window on screen
Open it, or bring it back if it&apos;s minimized</source>
        <translation>%1 no tiene ninguna ventana en pantalla
Ábralo, o restáurelo si está minimizado</translation>
    </message>
    <message>
        <source>Click Record once to allow screen recording</source>
        <translation>Haga clic una vez en “Grabar” para permitir la grabación de la pantalla</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>Grabar</translation>
    </message>
    <message>
        <source>Stop · %1</source>
        <translation>Detener · %1</translation>
    </message>
    <message>
        <source>Stop and save (Ctrl+R)</source>
        <translation>Detener y guardar (Ctrl+R)</translation>
    </message>
    <message>
        <source>Start recording %1 (Ctrl+R)</source>
        <translation>Grabar %1 (Ctrl+R)</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Reanudar</translation>
    </message>
    <message>
        <source>Go on recording (Ctrl+P)</source>
        <translation>Seguir grabando (Ctrl+P)</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Pause the recording (Ctrl+P)</source>
        <translation>Pausar la grabación (Ctrl+P)</translation>
    </message>
    <message>
        <source>Play the last recording</source>
        <translation>Reproducir la última grabación</translation>
    </message>
    <message>
        <source>Play the last recording in %1</source>
        <translation>Reproducir la última grabación con %1</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproducir</translation>
    </message>
    <message>
        <source>the File Manager</source>
        <translation>el gestor de archivos</translation>
    </message>
    <message>
        <source>PAUSED %1</source>
        <translation>PAUSA %1</translation>
    </message>
    <message>
        <source>Show recordings in %1</source>
        <translation>Mostrar las grabaciones en %1</translation>
    </message>
</context>
</TS>
